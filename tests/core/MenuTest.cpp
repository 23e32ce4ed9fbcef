#include "CoreFixture.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/MenuPermissions.h"
#include "core/Page.h"
#include "core/PublisherHooks.h"

#include "engine/animation/Tweens.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/FieldReader.h"

#include <string>
#include <vector>

using namespace game;
using State = Menu::State;
using Action = Menu::Action;

namespace {

std::vector<std::string> calls;

// Records every call the menu makes on a page.
class TestPage : public Page {
public:
    std::string label;
    void ReadFields(engine::FieldReader& f) override { f.Read("label", label); }
    void InitSelf() override { calls.push_back(label + ".InitSelf"); }
    void Init2() override { calls.push_back(label + ".Init2"); }
    void ActivatePage(State old) override
    {
        calls.push_back(label + ".Activate(" + std::to_string(int(old)) + ")");
        Page::ActivatePage(old);
    }
    void DeactivatePage() override
    {
        calls.push_back(label + ".Deactivate");
        Page::DeactivatePage();
    }
    void ChangePage(State old, State now) override
    {
        calls.push_back(label + ".Change(" + std::to_string(int(old)) + "," + std::to_string(int(now)) + ")");
    }
};

class RecordingPublisher final : public PublisherHooks {
public:
    std::vector<std::string> lines;
    void AdjustInit() override { lines.emplace_back("init"); }
    void AdjustTrackEvent(std::string_view code) override { lines.emplace_back("event " + std::string(code)); }
    void AdLog(std::string_view message) override { lines.emplace_back("log " + std::string(message)); }
    bool IsFullscreenMoreGamesOpen() override { return false; }
    void ShowCrossPromoDrawer(bool) override {}
    void ShowCrossPromoMoreGames() override {}
    void RefreshNotifications() override {}
    void RefreshNotificationSchedule() override {}
    void LogTutorialComplete() override {}
    void SocialLogIn() override {}
    void SetPersonalizedAds(bool) override {}
};

class MenuTest : public CoreFixture {
protected:
    MenuTest()
    {
        calls.clear();
        engine::ComponentRegistry::Register<TestPage>("TestPage");
        engine::Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/core");
        Runtime().Scenes().AddContentSceneToBuild("Main", "scenes/Menu");
    }

    void LoadMenu()
    {
        ASSERT_NE(Runtime().Scenes().LoadScene("Main"), nullptr);
        Step(); // the start step
    }
};

} // namespace

TEST_F(MenuTest, CreationInitialisesPagesAroundTheSheetsAndStartsOnTheTitlePage)
{
    std::vector<std::string> sheets;
    // Registered out of order: the load order is the menu's, not the registration's.
    Menu::SetSheetLoader(Menu::Sheet::Connections, [&] { sheets.push_back("connections"); });
    Menu::SetSheetLoader(Menu::Sheet::GeoSpots, [&] { sheets.push_back("spots"); calls.push_back("sheets"); });
    Menu::SetSheetLoader(Menu::Sheet::Cities, [&] { sheets.push_back("cities"); });
    RecordingPublisher publisher;
    Hook<PublisherHooks>::Set(&publisher);
    AppState::SetInt(AppState::Keys::sessions, 4);

    LoadMenu();

    EXPECT_EQ(calls, (std::vector<std::string> {"A.InitSelf", "B.InitSelf", "sheets", "A.Init2", "B.Init2",
                         "A.Activate(0)", "A.Change(0,1)", "B.Change(0,1)", "A.Change(0,1)"}));
    EXPECT_EQ(sheets, (std::vector<std::string> {"spots", "cities", "connections"}));
    EXPECT_EQ(Menu::GetState(), State::FrontPage);
    EXPECT_EQ(AppState::GetInt(AppState::Keys::sessions), 5);
    EXPECT_EQ(engine::Tweens::Capacity(), 800u);
    EXPECT_TRUE(engine::Device::KeepScreenAwake());
    EXPECT_EQ(publisher.lines, (std::vector<std::string> {"init", "event app_launch"}));
    engine::Device::NotifyLowMemory();
    EXPECT_EQ(publisher.lines.back(), "log LowMemory");
}

TEST_F(MenuTest, SetStateTellsTheLeavingTheEnteringThenEveryPage)
{
    LoadMenu();
    calls.clear();
    Menu::SetState(State::FrontPage);
    EXPECT_TRUE(calls.empty()) << "switching to the current state tells nobody";

    Menu::SetState(State::SpinningTheGlobe);
    EXPECT_EQ(calls, (std::vector<std::string> {"A.Deactivate", "B.Activate(1)", "A.Change(1,2)", "B.Change(1,2)",
                         "A.Change(1,2)"}));
    calls.clear();
    Menu::SetState(State::Pause); // an empty slot
    EXPECT_EQ(calls, (std::vector<std::string> {"B.Deactivate", "A.Change(2,4)", "B.Change(2,4)", "A.Change(2,4)"}));
    EXPECT_TRUE(Menu::IsState(State::Pause));
}

TEST_F(MenuTest, NothingIsAllowedOrCurrentBeforeTheMenuExists)
{
    EXPECT_FALSE(Menu::IsActionAllowed(Action::CHANGE_AMBIENCE));
    EXPECT_FALSE(Menu::IsState(State::Off));
    Menu::SetState(State::FrontPage); // no menu: nothing happens
    EXPECT_EQ(Menu::GetState(), State::Off);
}

TEST_F(MenuTest, LosingFocusSavesAndLeavesTheBoardOnlyWhereAllowed)
{
    LoadMenu();
    GameState::Init();
    GameState::stage = GameState::Stage::LEVEL1;
    const auto save = engine::FileSystem::DataPath("GameProfile1.txt");
    Menu::SetState(State::Overview_Travel);
    Runtime().AppPause(false);
    EXPECT_TRUE(Menu::IsState(State::Overview_Travel)) << "regaining focus does nothing";
    EXPECT_FALSE(engine::FileSystem::Exists(save));
    Runtime().AppPause(true);
    EXPECT_TRUE(Menu::IsState(State::FrontPage));
    EXPECT_TRUE(engine::FileSystem::Exists(save));
    engine::FileSystem::Delete(save);
    Menu::SetState(State::Question);
    Runtime().AppPause(true);
    EXPECT_TRUE(Menu::IsState(State::Question));
    EXPECT_FALSE(engine::FileSystem::Exists(save));
    GameState::Reset();
}

TEST_F(MenuTest, NumbersUseTheCultureWhoseEnglishNameIsTheSystemLanguage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"German", "de"}, {"English", "en"}, {"ChineseSimplified", ""}, {"Unknown", ""}};
    for (const auto& [language, culture] : cases) {
        engine::Device::SetSystemLanguageOverride(language);
        EXPECT_EQ(Menu::GetCurrentCultureInfo(), culture) << language;
    }
    engine::Device::SetSystemLanguageOverride(std::nullopt);
}

TEST(MenuPermissions, TableOfStatesActionsAndConditions)
{
    using F = MenuPermissions::Facts;
    const F none {};
    const F board {.board = true};
    const F boardTut1 {.tut = true, .tut1 = true, .board = true};
    const F boardAd {.board = true, .ad = true};
    const F boardExec {.board = true, .exec = true};
    const F boardTutExec {.tut = true, .board = true, .exec = true};
    const F boardLerp {.board = true, .lerp = true};
    struct Case {
        State state;
        Action action;
        F facts;
        bool allowed;
    };
    const Case cases[] = {
        // The board: saving and pausing, and what the first tutorial stage, adverts and scripts deny.
        {State::Overview_Travel, Action::SAVE_GAME, board, true},
        {State::Overview_Travel, Action::SAVE_GAME, boardTut1, false},
        {State::Overview_Travel, Action::SAVE_GAME, boardExec, false},
        {State::Overview_Travel, Action::SAVE_GAME, boardAd, true},
        {State::Overview_Travel, Action::PAUSE_GAME, board, true},
        {State::Overview_Travel, Action::PAUSE_GAME, boardTut1, false},
        {State::Overview_Travel, Action::PAUSE_GAME, boardAd, false},
        {State::Overview_Travel, Action::CAN_SHOW_MINI_SHOP, boardTut1, false},
        {State::Overview_Travel, Action::CAN_SHOW_MINI_SHOP, none, true},
        {State::Overview_Travel, Action::FOCUS_ON_AVATAR, boardLerp, false},
        {State::Overview_Travel, Action::CLICK_GROUND_PICKUP, none, false},
        {State::Overview_Travel, Action::CLICK_GROUND_ICONS, none, true},
        {State::Overview_Travel, Action::TAKE_POSTCARD, board, true},
        {State::Overview_Travel, Action::TAKE_POSTCARD, boardTutExec, false},
        // The question spots: on the board, and while a script runs only during the tutorial.
        {State::Overview_Travel, Action::SHOW_QUESTION_SPOTS, boardExec, false},
        {State::Overview_Travel, Action::SHOW_QUESTION_SPOTS, boardTutExec, true},
        {State::FrontPage, Action::SHOW_QUESTION_SPOTS, none, false},
        {State::CityArrival, Action::SHOW_QUESTION_SPOTS, board, false},
        // During a walk the postcard shows but cannot be taken; saving is never allowed.
        {State::Travel, Action::SHOW_POSTCARD, board, true},
        {State::Travel, Action::TAKE_POSTCARD, board, false},
        {State::Travel, Action::SAVE_GAME, board, false},
        {State::Travel, Action::CAN_CONTINUE_CONVERSATION, none, false},
        // Rows that differ by one action.
        {State::FrontPage, Action::CHANGE_AMBIENCE, none, false},
        {State::Pause, Action::CHANGE_AMBIENCE, none, true},
        {State::SpinningTheGlobe, Action::UPDATE_CITYSPOT, none, true},
        {State::CityRounds, Action::SHOW_GAME_STATE, board, true},
        {State::CityRounds, Action::SHOW_GAME_STATE, none, false},
        {State::CutScene, Action::CAN_CONTINUE_CONVERSATION, none, true},
        {State::NPCQuestion, Action::UPDATE_CITYSPOT, none, false},
        {State::Tutorial, Action::START_INGAME_MUSIC, board, true},
        {State::Shop, Action::SHOW_QUESTION_SPOTS, board, false},
        {State::RegionUnlock, Action::POP_CLOUD, none, true},
        {State::CityArrival, Action::CAN_CONTINUE_CONVERSATION, none, true},
        {State::Question, Action::CAN_CONTINUE_CONVERSATION, boardTut1, true},
        // A state outside the enumeration behaves as the first row.
        {State(-3), Action::CHANGE_AMBIENCE, none, true},
        {State(29), Action::UPDATE_CITYSPOT, none, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuPermissions::Allowed(c.state, c.action, c.facts), c.allowed)
            << "state " << int(c.state) << ", action " << int(c.action);
}
