/*
 * Opens the profile page on a freshly reset game, clicks a palette colour and checks the saved
 * picture. The reset comes before the page is opened, and the click waits until it is open. The
 * page's own camera then tells where each avatar must appear in the shot.
 */
#include "ShippedWindow.h"

#include "characters/CharacterController.h"
#include "core/GameState_Reset.h"
#include "progression/Page_Profile.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

#include <filesystem>

using namespace game;

// A new player's profile page: both avatars stand over the panel in the page's own view, the second
// one selected and recoloured from the palette.
TEST_F(ShippedWindow, TheProfilePageShowsBothAvatarsOverThePanel)
{
    constexpr int ShotFrame = 200;
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_profile.png";
    StartInWindow(shot, ShotFrame);
    GameState::Init();
    GameState_Reset::ResetGameState(0);
    Menu::SetState(Menu::State::Profile);
    Page_Profile& page = *Page_Profile::instance;
    // Gives up at frame 180, so a page that never opens fails the check below instead of looping
    // for ever, and the click still has 20 frames to show in the shot.
    while (page.GetState() != Page_Profile::State::OPEN && frames < ShotFrame - 20)
        Frame();
    ASSERT_EQ(page.GetState(), Page_Profile::State::OPEN);
    page.GetNode().Find("ANIM/FRAME/PALETTE/COLOR_09")->Object().GetComponent<engine::Button>()->Click();
    while (frames < ShotFrame)
        Frame();

    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    const engine::Camera& view = *page.cam3DUI;
    for (int slot = 0; slot < Page_Profile::NumSlots; ++slot) {
        SCOPED_TRACE(slot);
        const engine::Node& body = page.skinnedMeshes[size_t(slot)]->GetNode();
        // The chest, half way up the figure.
        const engine::Vec3 at = view.WorldToScreenPoint(body.Position() + engine::Vec3(0, 0.12f, 0));
        // A point behind the camera also projects to some x and y, so the depth is checked before
        // the pixel is read.
        ASSERT_GT(at.z, 0);
        const engine::Rgba8 pixel = image->At(int(at.x), int(at.y));
        // The sum runs to 765, so a pale (210, 205, 200) gives 615 and fails.
        EXPECT_LT(pixel.r + pixel.g + pixel.b, 600) << "a shirt, not the pale panel";
    }
}
