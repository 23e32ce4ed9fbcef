/*
 * Starts a new game and follows its opening until the shot, checking that the tutorial is running,
 * the guide has walked and the blinds are active. The walk is watched frame by frame, while the
 * rest is read once at the end.
 */
#include "ShippedWindow.h"

#include "progression/Page_Tutorial.h"

#include "characters/NPC.h"

#include "core/GameState.h"
#include "core/GameState_Reset.h"
#include "core/Menu.h"

#include "engine/render/Image.h"

#include <filesystem>

using namespace game;

// A new game's opening: the guide walks up to the avatar at the start city behind the letterbox.
TEST_F(ShippedWindow, TheGuideWalksUpBehindTheLetterbox)
{
    constexpr int ShotFrame = 480;
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_tutorial_opening.png";
    StartInWindow(shot, ShotFrame);
    // Removes the stored profile before the reset, so a save left in the data folder cannot take
    // the place of a new game.
    std::filesystem::remove(engine::FileSystem::DataPath("GameProfile1.txt"));
    GameState_Reset::ResetGameState(0);
    Menu::SetState(Menu::State::SpinningTheGlobe);
    bool walked = false;
    while (frames < ShotFrame) {
        Frame();
        const NPC* guide = Page_Tutorial::npcTutorial.Get();
        // Remembers a walk seen in any frame, since the guide may have stopped by the shot, and
        // allows for the guide not existing yet.
        walked = walked || (guide && guide->isWalking);
    }
    EXPECT_TRUE(Page_Tutorial::IsTutorialInProgress1());
    const NPC* guide = Page_Tutorial::npcTutorial.Get();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(walked || guide->isWalking) << "the guide walks up before the picture";
    const Page_Tutorial* page = Page_Tutorial::instance;
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->pivotBlinds.Get() && page->pivotBlinds->ActiveSelf()) << "the letterbox is down";
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    int black = 0;
    for (int x = 0; x < image->Width(); ++x) {
        const engine::Rgba8 p = image->At(x, 2);
        black += p.r < 20 && p.g < 20 && p.b < 20;
    }
    // Nine tenths of the row must be nearly black, more than 1152 of 1280 pixels, which leaves
    // some room for other colours.
    EXPECT_GT(black, image->Width() * 9 / 10) << "the top blind covers the top edge";
}
