/*
 * Drives the cheat panel through its button, toggle and list handlers and checks the effect on the
 * game state, the menu state, the log and the save files. The fixture puts a menu and the panel
 * over the bot's globe. A typical test sets a menu state, opens the panel, passes a handler the
 * name of a control and reads the result. Much of what the panel changes is static, so the fixture
 * resets it at the end and the table of buttons sets its starting values again before each row.
 */
#include "tools/autoplay/BotFixture.h"
#include "tools/dev/DeveloperSceneObject.h"

#include "tools/dev/DebugWidget.h"
#include "tools/dev/DeveloperTools.h"
#include "tools/dev/Page_Debug.h"

#include "characters/ItemController.h"
#include "characters/ItemType.h"

#include "world/RegionController.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/AppState.h"
#include "core/DeveloperHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/Page.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace game;

namespace {


// The shipped developer scene's panel over the bot's bare globe, with a menu whose every state has a
// bare page and a first level of 10 stars.
class CheatPanelTest : public BotFixture {
protected:
    // The order matters: the components are registered before the panel's object is made, and the
    // menu instance exists before the panel starts, because the panel takes the menu's Debug slot.
    CheatPanelTest()
    {
        DeveloperTools::RegisterComponents();
        GameState::Init();
        auto& menuObject = engine::SceneObject::Create("Menu");
        menuObject.SetActive(false);
        Menu::instance = &menuObject.AddComponent<Menu>();
        GameState::level = 2;
        // The total equals the stars of the earlier levels, so progress within level 2 starts at 0
        // of 10.
        GameState::numTotalStars = GameState::GetNumTotalStarsBeforeThisLevel();
        panel = MakePanel();
    }
    // These statics outlive the fixture, and the menu instance and the region list hold plain
    // pointers to objects made for one test. This body runs before the base class destructor, so
    // they are cleared while the base fixture is still whole. The bot flag, the mission info and
    // the time scale are put back because the toggles change them.
    ~CheatPanelTest() override
    {
        Menu::instance = nullptr;
        RegionController::regions.clear();
        SuperMission::superMissions.clear();
        Page_Debug::Reset();
        GameSettings::autoPlay = false;
        GameSettings::showMissionDebugInfo = false;
        engine::Time::timeScale = 1;
        GameState::Init();
    }

    // The instance is read after one step, which gives the new component the chance to start and
    // publish itself. It can be null if that fails, which the first test asserts against.
    Page_Debug* MakePanel()
    {
        DeveloperSceneObject("Page_Debug");
        Step();
        return Page_Debug::instance;
    }

    DebugWidget& List(Page_Debug::JumpList list) { return *panel->JumpListOf(list); }

    // Adds a story chain whose start mission lies in the given region, since the jump lists sort
    // chains by that region. The static list owns the chain, while the chain only points to its
    // start mission. The mission is returned so that a test can mark it completed.
    Mission& ChainIn(const std::string& title, Region::Index index)
    {
        Region& region = MakeRegion(std::string(Region::Names[size_t(index)]), true);
        region.idx = index;
        Mission& start = AddMission(title + " start");
        start.region = &region;
        auto chain = std::make_unique<SuperMission>();
        chain->title = title;
        chain->startMission = &start;
        SuperMission::superMissions.push_back(std::move(chain));
        return start;
    }

    Page_Debug* panel = nullptr;
};

} // namespace

TEST_F(CheatPanelTest, ThePanelTakesTheDebugSlotAndFillsTheDevelopersFace)
{
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Menu::HasPage(Menu::State::Debug));
    // The comparison converts the panel to the hook's interface type, so it holds only if the hook
    // leads to this very object. The calls below then open the panel once through the interface
    // and once by its button, and both set the same open state.
    EXPECT_EQ(Hook<DeveloperHooks>::Get(), panel);
    EXPECT_FALSE(panel->IsMenuOpen());
    Hook<DeveloperHooks>::Get()->OpenMenu();
    EXPECT_TRUE(panel->IsMenuOpen());
    panel->OnClick("Btn_Resume");
    EXPECT_FALSE(panel->IsMenuOpen());
    panel->OnClick("Btn_Debug");
    EXPECT_TRUE(panel->IsMenuOpen());
}

// Each button on the fixture: what it changes, and whether the panel stays open after it.
TEST_F(CheatPanelTest, TheButtonsChangeTheGameAsTheirNamesSay)
{
    // One row of the table: "before" runs after the common starting values are set and before the
    // panel opens, "check" runs right after the click, and "state" is the menu state expected
    // then.
    struct Case {
        const char* button;
        std::function<void()> before;
        std::function<void()> check;
        bool staysOpen;
        Menu::State state;
    };
    // The amounts start from 1000 money, 5 tokens and 0 gems: 2000 means 1000 was added, 101000
    // means 100000 was added, and 6 tokens means one more. Btn_CheatStar has two rows because its
    // result depends on the progress: one star on top of 0 leaves the level open, while one on top
    // of 9 completes it, closes the panel and moves to LevelUp.
    const Case cases[] = {
        {"Btn_CheatMoney", [] {}, [] { EXPECT_EQ(GameState::GetMoney(), 2000); }, true, Menu::State::Overview_Travel},
        {"Btn_Cheat1000000", [] {}, [] { EXPECT_EQ(GameState::GetMoney(), 101000); }, true, Menu::State::Overview_Travel},
        {"Btn_TakeAwayMoney", [] {}, [] { EXPECT_EQ(GameState::GetMoney(), 0); }, true, Menu::State::Overview_Travel},
        {"Btn_CheatToken", [] {}, [] { EXPECT_EQ(GameState::GetNumTokens(), 6); }, true, Menu::State::Overview_Travel},
        {"Btn_TakeAwayTokens", [] {}, [] { EXPECT_EQ(GameState::GetNumTokens(), 0); }, true, Menu::State::Overview_Travel},
        {"Btn_CheatGem", [] {}, [] { EXPECT_EQ(GameState::GetNumGems(), 1); }, true, Menu::State::Overview_Travel},
        {"Btn_LevelUp", [] { GameState::AddStars(3, false); },
            [] {
                // GetNumStarsThisLevel fills "required" through its reference parameter. The row
                // starts with 3 of 10 stars and the button adds the missing 7; the level number is
                // still 2, so the total is the earlier levels' stars plus 10.
                int required = 0;
                EXPECT_EQ(GameState::GetNumStarsThisLevel(required), 10);
                EXPECT_EQ(required, 10);
                EXPECT_EQ(GameState::numTotalStars, GameState::GetNumTotalStarsBeforeThisLevel() + 10) << "7 added to 3";
            },
            false, Menu::State::LevelUp},
        {"Btn_CheatStar", [] {}, [] { EXPECT_FALSE(GameState::IsLevelComplete()); }, true, Menu::State::Overview_Travel},
        {"Btn_CheatStar", [] { GameState::AddStars(9, false); }, [] { EXPECT_TRUE(GameState::IsLevelComplete()); }, false,
            Menu::State::LevelUp},
        {"Btn_CheatLevel", [] {},
            [] {
                // This button raises the level itself from 2 to 3 and puts the total at the start
                // of the new level. Progress is therefore zero again and the menu stays where it
                // was.
                EXPECT_EQ(GameState::level, 3);
                EXPECT_EQ(GameState::numTotalStars, GameState::GetNumTotalStarsBeforeThisLevel());
            },
            true, Menu::State::Overview_Travel},
        {"Btn_DailyGift", [] {},
            [] { EXPECT_NEAR(engine::WallClock::Now().SecondsSince(GameState::lastDailyGift), 86400, 5); }, true,
            Menu::State::Overview_Travel},
        {"Btn_AcquireAllItems", [] {},
            [] {
                // The loop does not reset item counts, so what this row acquires is still there
                // for the next one, which sets its own count of 4 first.
                for (const auto& type : ItemController::itemTypes)
                    EXPECT_EQ(type->num_acquired, 1) << type->name;
            },
            true, Menu::State::Overview_Travel},
        {"Btn_TakeAwayAllItems", [] { ItemController::itemTypes.front()->num_acquired = 4; },
            [] { EXPECT_EQ(ItemController::itemTypes.front()->num_acquired, 0); }, true, Menu::State::Overview_Travel},
        {"Btn_SpawnMissionOverride", [] {}, [] {}, false, Menu::State::Overview_Travel},
        {"Btn_UnlockAllContinents", [this] { RegionController::regions = {open, &MakeRegion("Shut", false)}; },
            [] {
                // The list holds one open and one locked region, and both must end unlocked. The
                // locked one is made when the row runs, not when the table is built, and the list
                // keeps both for the rows that follow.
                for (const Region* region : RegionController::regions)
                    EXPECT_TRUE(region->unlocked) << region->Object().Name();
            },
            false, Menu::State::Overview_Travel},
        {"Btn_ResetAppState", [] { AppState::SetInt(AppState::Keys::sessions, 4); },
            [] {
                // Both copies have to go: the file on disk and the value of 4 held in memory.
                EXPECT_FALSE(engine::FileSystem::Exists(engine::FileSystem::DataPath(AppState::FileName)));
                EXPECT_EQ(AppState::GetInt(AppState::Keys::sessions), 0);
            },
            true, Menu::State::Overview_Travel},
        {"Btn_NoSuchButton", [] {}, [] {}, true, Menu::State::Overview_Travel},
    };
    for (const Case& c : cases) {
        // Every row starts from the same values, whatever the row before left behind, such as the
        // LevelUp state. The level is set before the stars, because the star total is worked out
        // from it.
        Menu::SetState(Menu::State::Overview_Travel);
        GameState::SetMoney(1000);
        GameState::SetNumTokens(5);
        GameState::SetGems(0);
        GameState::level = 2;
        GameState::numTotalStars = GameState::GetNumTotalStarsBeforeThisLevel();
        c.before();
        panel->OpenMenu();
        // A new capture for each row, so a warning counts only against the button that caused it.
        const engine::Log::Capture log;
        panel->OnClick(c.button);
        // Follows the click at once: the daily gift row expects 86400 seconds, one day, and allows
        // 5 either way for the time spent in between.
        c.check();
        EXPECT_EQ(panel->IsMenuOpen(), c.staysOpen) << c.button;
        EXPECT_EQ(Menu::GetState(), c.state) << c.button;
        // Compares two truth values, so the warning must appear for the unknown button and be
        // absent for each of the others. The name is made a std::string because comparing two char
        // pointers would compare addresses.
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "no button is named"), std::string(c.button) == "Btn_NoSuchButton")
            << c.button;
    }
}

TEST_F(CheatPanelTest, TheJumpListsHoldTheChainsNotStartedByTheirStartMissionsRegion)
{
    ChainIn("Fog over the moors", Region::EUROPE);
    ChainIn("Lemur count", Region::MADAGASCAR);
    ChainIn("Surf school", Region::HAWAII);
    // A second chain in Europe, so the single entry expected in that list shows that completed
    // chains are left out.
    ChainIn("Done already", Region::EUROPE).completed = true;
    Menu::SetState(Menu::State::Overview_Travel);
    // The panel was built before these chains existed, so it is opening it that fills the lists.
    // Madagascar falls under Rest and Hawaii under USA, while Asia gets nothing.
    panel->OpenMenu();
    EXPECT_EQ(List(Page_Debug::Europe).options, std::vector<std::string> {"Fog over the moors"});
    EXPECT_EQ(List(Page_Debug::Rest).options, std::vector<std::string> {"Lemur count"});
    EXPECT_EQ(List(Page_Debug::USA).options, std::vector<std::string> {"Surf school"});
    EXPECT_TRUE(List(Page_Debug::Asia).options.empty());
    // Opened again, the lists are filled anew rather than added to.
    panel->OpenMenu();
    EXPECT_EQ(List(Page_Debug::Europe).options.size(), 1u);
}

TEST_F(CheatPanelTest, OnlyTheTitlePageShowsTheNotPlayingPart)
{
    // ActiveSelf reads the part's own flag, so a false after Resume means the part itself was
    // switched off and not merely hidden along with the panel.
    const auto notPlaying = [this] { return Utils::Find(panel->GetNode(), "pivotNotPlaying")->Object().ActiveSelf(); };
    Menu::SetState(Menu::State::FrontPage);
    panel->OpenMenu();
    EXPECT_TRUE(notPlaying());
    panel->Resume();
    EXPECT_FALSE(notPlaying());
    Menu::SetState(Menu::State::Overview_Travel);
    panel->OpenMenu();
    EXPECT_FALSE(notPlaying());
    // As the page of state Debug it opens itself, and leaving returns to the title page.
    Menu::SetState(Menu::State::Debug);
    // No OpenMenu call comes before this; the change of state alone has opened the panel.
    EXPECT_TRUE(panel->IsMenuOpen());
    panel->CloseMenu();
    EXPECT_FALSE(panel->IsMenuOpen());
    EXPECT_EQ(Menu::GetState(), Menu::State::FrontPage);
}

TEST_F(CheatPanelTest, TheTogglesSetTheBotTheClockAndTheMissionInfo)
{
    // Each toggle is turned on and off again, with "isOn" reading the setting it controls.
    struct Case {
        const char* toggle;
        std::function<bool()> isOn;
    };
    const Case cases[] = {
        {"Toggle_Autoplay", [] { return GameSettings::autoPlay; }},
        {"Toggle_SpeedX5", [] { return engine::Time::timeScale == 5.0f; }},
        {"Toggle_MissionDebug", [] { return GameSettings::showMissionDebugInfo; }},
    };
    for (const Case& c : cases) {
        panel->OnToggle(c.toggle, true);
        EXPECT_TRUE(c.isOn()) << c.toggle;
        panel->OnToggle(c.toggle, false);
        EXPECT_FALSE(c.isOn()) << c.toggle;
    }
    // The row above would accept any speed other than 5 as off; this pins the return to normal
    // speed.
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    const engine::Log::Capture log;
    panel->OnToggle("Toggle_Nothing", true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no toggle is named 'Toggle_Nothing'"));
}

// A name that is not found changes nothing and leaves the panel open, with a line saying so.
TEST_F(CheatPanelTest, AnUnknownChainCityOrRegionLeavesThePanelOpen)
{
    Menu::SetState(Menu::State::Overview_Travel);
    panel->OpenMenu();
    const engine::Log::Capture log;
    // OnDropDown receives the list as well as the chosen text, and the list decides how the text
    // is read: the same call looks for a story chain here and for a city on the next line. Regions
    // have a handler of their own.
    panel->OnDropDown(List(Page_Debug::Europe), "No such chain");
    panel->OnDropDown(*Utils::Find<DebugWidget>(panel->GetNode(), "List_Cities"), "Atlantis");
    panel->OnDropDownContinent("Lemuria");
    EXPECT_TRUE(panel->IsMenuOpen());
    EXPECT_EQ(Menu::GetState(), Menu::State::Overview_Travel);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no story chain is titled 'No such chain'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no city is named 'Atlantis'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no region is named 'Lemuria'"));
}

TEST_F(CheatPanelTest, ARegionChosenFromTheListOpensAndThePanelCloses)
{
    Region& shut = MakeRegion("Shut", false);
    // The list is replaced so that the locked region can be found by its name; the open one stands
    // beside it.
    RegionController::regions = {open, &shut};
    Menu::SetState(Menu::State::Overview_Travel);
    panel->OpenMenu();
    panel->OnDropDownContinent("Shut");
    EXPECT_TRUE(shut.unlocked);
    EXPECT_FALSE(panel->IsMenuOpen());
}

TEST_F(CheatPanelTest, ThreePiecesGoToTheFirstSouvenirWithoutThemEachTime)
{
    for (const std::string souvenir : {"Old Mill", "Tall Tower"}) {
        // The fixture already has the souvenir "Old Mill", so only "Tall Tower" is added to the
        // list, behind it. The piece types are made for both.
        if (souvenir != "Old Mill") {
            auto info = std::make_unique<WonderInfo>();
            info->name = souvenir;
            WonderController::listWonderInfo.push_back(std::move(info));
        }
        for (int piece = 1; piece <= 3; ++piece) {
            auto type = std::make_unique<ItemType>();
            // Pieces are tied to their souvenir by name alone: "Old Mill 1" to "Old Mill 3".
            type->name = souvenir + " " + std::to_string(piece);
            ItemController::itemTypes.push_back(std::move(type));
        }
    }
    // Adds up the acquired pieces of one souvenir, so 0 means untouched and 3 means a single
    // grant.
    const auto pieces = [](const std::string& souvenir) {
        int acquired = 0;
        for (int piece = 1; piece <= 3; ++piece)
            acquired += ItemController::FindItemTypeByName(souvenir + " " + std::to_string(piece))->num_acquired;
        return acquired;
    };
    panel->OnClick("Btn_Acquire3Pieces");
    EXPECT_EQ(pieces("Old Mill"), 3);
    EXPECT_EQ(pieces("Tall Tower"), 0);
    // The first souvenir now has its pieces, so the second click passes on to the next: "Old Mill"
    // stays at 3 instead of rising to 6.
    panel->OnClick("Btn_Acquire3Pieces");
    EXPECT_EQ(pieces("Old Mill"), 3);
    EXPECT_EQ(pieces("Tall Tower"), 3);
}

TEST_F(CheatPanelTest, RestartSavesExceptInTheFirstTutorialStage)
{
    const auto save = engine::FileSystem::DataPath(GameState::ProfileFileName(0));
    for (const auto stage : {GameState::Stage::TUTORIAL_STAGE1, GameState::Stage::EARLY_STAGE_1}) {
        // Removed before each pass, so a file found afterwards was written by this restart. The
        // call does not fail if there is no file.
        std::filesystem::remove(save);
        Menu::SetState(Menu::State::Overview_Travel);
        GameState::stage = stage;
        panel->OpenMenu();
        panel->OnClick("Btn_Restart");
        // The first tutorial stage must leave no file and the early stage must leave one; the
        // return to the title page is the same for both.
        EXPECT_EQ(engine::FileSystem::Exists(save), stage != GameState::Stage::TUTORIAL_STAGE1) << int(stage);
        EXPECT_EQ(Menu::GetState(), Menu::State::FrontPage);
        EXPECT_FALSE(panel->IsMenuOpen());
    }
}

// A quick load of a file that is not there leaves the game, the screen and the panel as they were.
TEST_F(CheatPanelTest, AMissingQuickSaveChangesNothing)
{
    Menu::SetState(Menu::State::Overview_Travel);
    panel->OpenMenu();
    const engine::Log::Capture log;
    panel->OnClick("Btn_QuickLoad");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "QuickSave.txt is missing or damaged"));
    // The success line must be missing too, since an error followed by a load would still satisfy
    // the check above.
    EXPECT_FALSE(log.Contains("Game quick-loaded"));
    EXPECT_EQ(Menu::GetState(), Menu::State::Overview_Travel);
    // The money the fixture starts with, as this test sets none.
    EXPECT_EQ(GameState::GetMoney(), 1000);
    EXPECT_TRUE(panel->IsMenuOpen());
}

// The list of free cities loses each city a hat takes while the search runs on past it, so the city
// after a used one is passed over.
TEST_F(CheatPanelTest, HatsGoToFreeCitiesPassingOverTheOneAfterEachUsed)
{
    // Makes the lamp a second hat beside the cap, so that two cities are needed.
    ItemController::FindItemTypeByName("Lamp")->wearable = true;
    // The result depends on this order. The player's city is left out, which leaves there, north
    // and south. The lamp takes "there", the list closes up to north and south, and the search
    // goes on at the second place, so the cap lands in "south".
    ASSERT_EQ(CityController::listCities, (std::vector<City*> {here, there, north, south}));
    Menu::SetState(Menu::State::Overview_Travel);
    panel->OpenMenu();
    panel->OnClick("Btn_SpawnAllHats");
    ASSERT_NE(there->collectible, nullptr);
    EXPECT_EQ(there->collectible->Object().Name(), "Lamp");
    EXPECT_EQ(north->collectible, nullptr) << "passed over";
    ASSERT_NE(south->collectible, nullptr);
    EXPECT_EQ(south->collectible->Object().Name(), "Cap");
    EXPECT_EQ(here->collectible, nullptr) << "the player's city";
    EXPECT_FALSE(panel->IsMenuOpen());
}
