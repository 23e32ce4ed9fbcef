/*
 * Opens the trunk over the Washington board and checks its souvenir, item, character and hat tabs,
 * a hat put on there, and the strip's placement on other screen shapes. StartOnBoard builds a
 * saved player and the board, the test hands out its items, and OpenTrunk and ChooseTab go through
 * the game's own handlers. RunTo then reaches the shot frame, after which the picture can be read.
 * Items are given before the trunk opens, so it opens with them already owned.
 */
#include "ShippedWindow.h"

#include "progression/ItemSlot.h"
#include "progression/Page_GameState.h"
#include "progression/Page_Inventory.h"
#include "progression/SouvenirSlot.h"
#include "progression/SubPage.h"
#include "progression/SubPage_Hats.h"

#include "characters/CharacterController.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "core/GameState_Reset.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace game;

namespace {

// The trunk over the board of a player past the tutorial at Washington, in the window.
class TrunkWindow : public ShippedWindow {
protected:
    static std::filesystem::path Shot(const char* name) { return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / name; }
    static Page_Inventory& Trunk() { return *Page_Inventory::instance; }

    // Returns void because the fatal assertions inside need it. The shot frame must leave room for
    // loading, which may take half of it, and for the 30 board frames at the end.
    void StartOnBoard(const std::filesystem::path& shot, int shotFrame)
    {
        StartInWindow(shot, shotFrame);
        GameState::Init();
        GameState_Reset::ResetGameState(0);
        GameState::stage = GameState::Stage::EARLY_STAGE_1;
        GameState::AcquireTag("USA1");
        GameState::SetAvatar(NPCController::FindNPCInfoByName("Explorer"));
        GameState::tokenRegenTime = engine::WallClock::Now();
        GameState::SaveGameState();
        // The prepared state is saved and loaded back, so the tests run on a player who came
        // through the load path. Values set before the save must survive it; the city and board
        // are set afterwards.
        ASSERT_TRUE(GameState::LoadGameState(0));
        TestMissions::StopStoryChains();
        City* city = CityController::FindCityByName("Washington");
        ASSERT_NE(city, nullptr);
        GameState::SetCurrentCity(*city);
        OpenBoardAt(*city);
        // Hats are reached only in regions still locked: the trunk lists two as the unlocks will.
        for (const char* hat : {"Beret", "Top Hat"})
            ItemController::FindItemTypeByName(hat)->canBeAcquired = true;
        for (int i = 0; i < 30; ++i)
            Frame();
    }

    void OpenTrunk()
    {
        // Runs until the page reports itself open, as a tab is chosen right after this; the frame
        // limit ends the wait if it never does.
        Page_GameState::instance->OnInventory();
        while (Trunk().GetState() != Page_Inventory::State::OPEN && frames < 2000)
            Frame();
    }

    void ChooseTab(const char* button)
    {
        // Clicks the real button, so the tab changes through the same handler as for a player.
        Trunk().GetNode().Find(std::string("ANIM/TOP/") + button)->Object().GetComponent<engine::Button>()->Click();
    }

    void RunTo(int frame)
    {
        // The frame is an absolute count since the start, so the call does nothing once that frame
        // has passed.
        while (frames < frame)
            Frame();
    }

    // The model at the strip's middle stands out of the backdrop seen left of the strip.
    static void ExpectModelAt(const std::filesystem::path& shot, int x, int y)
    {
        const auto image = Screenshot(shot);
        ASSERT_TRUE(image);
        const engine::Rgba8 model = image->At(x, y);
        // Taken on the model's own row, so a backdrop that shades from top to bottom does not
        // count as a difference. At 1280 by 720 the strip is 562.5 pixels wide and starts near
        // 359, well right of 150.
        const engine::Rgba8 backdrop = image->At(150, y);
        // The three channel differences are summed: 20, 10 and 10 make 40 and still fail, so at
        // least 41 is needed.
        EXPECT_GT(std::abs(model.r - backdrop.r) + std::abs(model.g - backdrop.g) + std::abs(model.b - backdrop.b), 40)
            << shot.filename();
    }
};

} // namespace

// The opening's counts, and the ghost monument carrying its two announced pieces in full.
TEST_F(TrunkWindow, TheSouvenirsTabShowsAGhostLandmarkWithItsAnnouncedPieces)
{
    constexpr int ShotFrame = 260;
    const auto shot = Shot("window_trunk_souvenirs.png");
    StartOnBoard(shot, ShotFrame);
    WonderInfo* monument = WonderController::FindWonderByName("Washington Monument");
    ASSERT_NE(monument, nullptr);
    for (int k : {0, 1}) {
        monument->GetPartInfo(k)->num_acquired = 1;
        // Marked as announced already, so the two pieces belong to the monument from the start and
        // are not introduced as new.
        monument->GetPartInfo(k)->announcedInInventory = true;
    }
    OpenTrunk();
    RunTo(ShotFrame);
    ExpectModelAt(shot, 640, 360);
}

TEST_F(TrunkWindow, AnItemPopsIntoTheItemsTab)
{
    constexpr int ShotFrame = 320;
    const auto shot = Shot("window_trunk_items.png");
    StartOnBoard(shot, ShotFrame);
    ItemController::FindItemTypeByName("Lantern")->Acquire();
    ItemController::FindItemTypeByName("Compass")->Acquire();
    OpenTrunk();
    ChooseTab("BTN_ITEMS");
    RunTo(ShotFrame);
    ExpectModelAt(shot, 640, 284);
}

TEST_F(TrunkWindow, TheCharactersTabMidAnnouncement)
{
    constexpr int ShotFrame = 300;
    const auto shot = Shot("window_trunk_characters.png");
    StartOnBoard(shot, ShotFrame);
    // With the flag off, announcing is not limited to the last character acquired in the loop
    // below.
    Page_Inventory::onlyAnnounceMostRecentAcquisition = false;
    for (const auto& info : NPCController::listInfos)
        if (info->canBeAcquired)
            info->Acquire();
    OpenTrunk();
    ChooseTab("BTN_CHARACTERS");
    RunTo(ShotFrame);
    ExpectModelAt(shot, 620, 360);
}

TEST_F(TrunkWindow, TheHatsTabOffersTheCentredHat)
{
    constexpr int ShotFrame = 330;
    const auto shot = Shot("window_trunk_hats.png");
    StartOnBoard(shot, ShotFrame);
    ItemController::FindItemTypeByName("Beret")->Acquire();
    OpenTrunk();
    ChooseTab("BTN_HATS");
    RunTo(ShotFrame);
    ExpectModelAt(shot, 640, 310);
    // The cast to a reference throws if the page holds another kind of sub-page, which fails the
    // test instead of reading a wrong object.
    EXPECT_TRUE(dynamic_cast<SubPage_Hats&>(*Trunk().subPageHats).btnEquip->ActiveSelf());
}

TEST_F(TrunkWindow, TheHatPutOnInTheTrunkIsWornOnTheBoard)
{
    constexpr int ShotFrame = 520;
    const auto shot = Shot("window_trunk_hat_worn.png");
    StartOnBoard(shot, ShotFrame);
    ItemController::FindItemTypeByName("Top Hat")->Acquire();
    OpenTrunk();
    ChooseTab("BTN_HATS");
    auto& hats = dynamic_cast<SubPage_Hats&>(*Trunk().subPageHats);
    // The equip button has to be showing before it is clicked. Waiting stops at frame 370 at the
    // latest, leaving 150 for the way back and the camera move.
    while (!hats.btnEquip->ActiveSelf() && frames < ShotFrame - 150)
        Frame();
    hats.btnEquip->GetComponent<engine::Button>()->Click();
    Trunk().OnExit();
    while (!Menu::IsState(Menu::State::Overview_Travel) && frames < ShotFrame - 60)
        Frame();
    CharacterController* avatar = NPCController::player.Get();
    ASSERT_NE(avatar, nullptr);
    CameraController& camera = *CameraController::instance;
    // Tilt and position are both worked out from the altitude 1.2; changing one without the other
    // would aim the camera wrongly.
    camera.cameraTilt = CameraController::FindTiltFromAltitude(1.2f);
    CameraController::SetGeoPos(GameState::currentCity->geopos.GetElevated(1.2f));
    RunTo(ShotFrame);
    ASSERT_TRUE(Screenshot(shot));
    ASSERT_NE(ItemController::FindEquippedHat(), nullptr);
}

namespace {

// One screen shape and the strip width expected on it, in pixels. The name goes into the test's
// name as well as the file's, so it may hold only letters, digits and underscores.
struct Screen {
    const char* name;
    int width, height;
    float stripPixels;
};

// A fixture of its own, so that the plain trunk tests are not repeated for every screen.
class TrunkStripWindow : public TrunkWindow, public testing::WithParamInterface<Screen> {};

} // namespace

// On a wide screen the strip keeps its width in the middle; on a narrow one it takes the whole width.
TEST_P(TrunkStripWindow, TheStripStaysCentredAndInsideTheScreen)
{
    const Screen& screen = GetParam();
    constexpr int ShotFrame = 320;
    const auto shot = Shot((std::string("window_trunk_strip_") + screen.name + ".png").c_str());
    // Must come before StartOnBoard, which opens the window at this size.
    windowSize = {screen.width, screen.height};
    StartOnBoard(shot, ShotFrame);
    for (const char* name : {"Lantern", "Compass", "Spyglass"})
        ItemController::FindItemTypeByName(name)->Acquire();
    OpenTrunk();
    ChooseTab("BTN_ITEMS");
    RunTo(ShotFrame);
    // The viewport as set, before the renderer clips it to the window.
    const engine::Camera::Rect strip = Trunk().cam3DUI->Viewport();
    // The viewport is a fraction of the screen. At 1024 by 768 the strip is 768 * 1200 / 1536 =
    // 600 pixels; at 720 by 1280 the same sum gives 1000, more than the screen has, so 720 is
    // expected.
    EXPECT_NEAR(strip.width * float(screen.width), screen.stripPixels, 1);
    EXPECT_NEAR(strip.x, (1 - strip.width) / 2, 1e-4f);
    EXPECT_GE(strip.x, 0);
    // The small slack allows for float rounding when the strip fills the whole width, as on the
    // portrait screen.
    EXPECT_LE(strip.x + strip.width, 1 + 1e-4f);
    ASSERT_TRUE(Screenshot(shot));
}

// 1200 of the interface's 1536 rows of height.
INSTANTIATE_TEST_SUITE_P(Screens, TrunkStripWindow,
    testing::Values(Screen {"4_3", 1024, 768, 600}, Screen {"21_9", 1680, 720, 562.5f},
        Screen {"portrait", 720, 1280, 720}),
    [](const testing::TestParamInfo<Screen>& screen) { return std::string(screen.param.name); });
