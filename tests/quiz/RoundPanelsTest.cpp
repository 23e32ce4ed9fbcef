/*
 * Checks the scoring rules of a round and the two menu panels built on them, one for a finished
 * round and one for a city's list of rounds. The rules are tested on plain values and a bare City,
 * without a scene. For the panels, a fixture cuts their nodes out of the main scene's data and
 * hangs them under a small menu made from JSON. Tests set the city and the gems, switch the menu
 * state, step frames until the panel has opened, then press its buttons through its methods.
 * Results are read from labels, the city, the game state, and recorded analytics events and
 * achievements.
 */
#include "quiz/Page_Round.h"
#include "quiz/Page_Rounds.h"
#include "quiz/RoundScore.h"
#include "quiz/RoundStar.h"

#include "TestRuntime.h"

#include "characters/CharacterComponents.h"
#include "core/Analytics.h"
#include "core/AnalyticsService.h"
#include "core/CoreComponents.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "globe/AutoLabel.h"
#include "globe/GlobeComponents.h"
#include "quiz/QuizComponents.h"
#include "world/AchievementHooks.h"
#include "world/City.h"
#include "world/WorldComponents.h"

#include "engine/base/WallClock.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/Label.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <thread>
#include <vector>

using game::City;
using game::Menu;
using game::Page_Round;
using game::Page_Rounds;
using game::RoundScore;

// Each wrong answer costs 5 points, and the count is held between 0 and 15 first: 3 gives 100 - 15
// = 85, and 40 counts as 15 and gives 25. The verdict key uses the same limits, so no key outside
// 0 to 15 is asked for.
TEST(RoundScore, PercentageAndVerdictCountAtMostFifteenWrong)
{
    const struct {
        int wrong;
        int percent;
        const char* key;
    } cases[] = {{-2, 100, "round_0_wrong"}, {0, 100, "round_0_wrong"}, {3, 85, "round_3_wrong"},
        {15, 25, "round_15_wrong"}, {40, 25, "round_15_wrong"}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundScore::Percentage(c.wrong), c.percent) << c.wrong;
        EXPECT_EQ(RoundScore::VerdictKey(c.wrong), c.key) << c.wrong;
    }
}

// A new round earns one star and a perfect one another. A replay earns a star only when it turns
// an imperfect best result into a perfect one, and a harder city earns none.
TEST(RoundScore, StarRewardByNewnessAndFirstPerfectResult)
{
    const struct {
        const char* what;
        int difficulty, current, completed, wrongNow;
        std::vector<int> best;
        int reward;
    } cases[] = {
        {"new round, perfect", 0, 1, 1, 0, {2}, 2},
        {"new round, wrong answers", 0, 1, 1, 2, {2}, 1},
        {"replay of an imperfect round, now perfect", 0, 0, 2, 0, {3, 0}, 1},
        {"replay of an imperfect round, still wrong", 0, 0, 2, 1, {3, 0}, 0},
        {"replay of a perfect round", 0, 1, 2, 0, {3, 0}, 0},
        {"harder city, new and perfect", 1, 0, 0, 0, {}, 0},
    };
    for (const auto& c : cases) {
        City city;
        city.difficultyLevel = c.difficulty;
        city.currentRound = c.current;
        city.numCompletedRounds = c.completed;
        city.wrongAnswersInCurrentRound = c.wrongNow;
        // Indexed by round. In the replay cases round 0 has 3 wrong and round 1 has 0, so the
        // current round decides which earlier result counts.
        city.wrongAnswersInRounds = c.best;
        EXPECT_EQ(RoundScore::StarReward(city), c.reward) << c.what;
    }
}

// The rows are symmetric around 0. Four stars stand 300 apart, so the first is at -1.5 * 300 =
// -450; five move closer to 250, which puts the first at -500.
TEST(RoundScore, StarsStandInARowCentredOnThePanel)
{
    const std::map<int, std::vector<float>> rows = {
        {5, {-500, -250, 0, 250, 500}}, {4, {-450, -150, 150, 450}}, {3, {-300, 0, 300}}};
    for (const auto& [count, xs] : rows)
        for (int i = 0; i < count; ++i)
            EXPECT_FLOAT_EQ(RoundScore::StarX(i, count), xs[size_t(i)]) << count << " rounds, star " << i;
}

namespace {

// Keeps the start-up callback instead of calling it, so the fixture decides when the service
// becomes available. Events without parameters go through the other overload and land in the same
// list.
class Events : public game::AnalyticsService {
public:
    void CheckDependenciesAsync(StartupDone done) override { finish = std::move(done); }
    void LogEvent(std::string_view name) override { LogEvent(name, {}); }
    void LogEvent(std::string_view name, const Parameters& parameters) override { log->push_back({std::string(name), parameters}); }
    StartupDone finish;
    // Not owned, and used without a check, so it must be set before the first event is logged.
    std::vector<std::pair<std::string, Parameters>>* log = nullptr;
};

class Achievements : public game::AchievementHooks {
public:
    // The name arrives as a view, so a string of its own is stored for the checks that come later.
    void MarkAsAccomplished(std::string_view name) override { marked.emplace_back(name); }
    void CheckAchievements() override {}
    std::vector<std::string> marked;
};

// The shipped panels, as "Main" wires them, under a menu that knows only their two states.
class RoundPanels : public TestRuntime {
protected:
    RoundPanels()
    {
        game::RegisterCoreComponents();
        game::RegisterWorldComponents();
        game::RegisterGlobeComponents();
        game::RegisterCharacterComponents();
        game::RegisterQuizComponents();
        game::Hook<game::AchievementHooks>::Set(&achievements);

        auto& settings = engine::SceneObject::Create("Settings").AddComponent<game::GameSettings>();
        settings.SetInstance(&settings);
        // These prices decide the gem tests: a replay costs 3 and opening the next round early
        // costs 5.
        settings.gemsToReplayRound = 3;
        settings.gemsToUnlockNewRound = 5;
        settings.nextRoundCooldown = {{25, 10}};

        city = &engine::SceneObject::Create("Cairo").AddComponent<City>();
        // Three rounds put the stars at -300, 0 and 300 in the rounds panel.
        city->numRoundsAvailable = 3;
        game::GameState::currentCity = city;

        const std::string main = engine::Resources::LoadText("scenes/Main").value_or("{}");
        const nlohmann::json scene = nlohmann::json::parse(main, nullptr, false);
        nlohmann::json pages = nlohmann::json::array();
        for (const auto& root : scene["objects"])
            if (root.value("name", "") == "Menu")
                for (const auto& page : root["children"][0]["children"])
                    if (page["name"] == "Page_Round" || page["name"] == "Page_Rounds")
                        pages.push_back(page);
        nlohmann::json slots = nlohmann::json::array();
        // The list has one entry for each menu state, at the index of that state; states without a
        // page get null. Leaving entries out would shift the later pages to the wrong state.
        for (int s = 0; s < Menu::NumStates; ++s)
            slots.push_back(s == int(Menu::State::RoundComplete) ? nlohmann::json("PAGES/Page_Round")
                    : s == int(Menu::State::CityRounds)         ? nlohmann::json("PAGES/Page_Rounds")
                                                                 : nlohmann::json());
        // The slot paths start with the name of the child node made here, so "PAGES" must stay the
        // same in the slots, the pivot and the child.
        const nlohmann::json menu = {{"name", "Menu"},
            {"components", {{{"type", "Menu"}, {"pageRootPivot", "PAGES"}, {"pages", slots}}}},
            {"children", {{{"name", "PAGES"}, {"components", {{{"type", "UiRoot"}}}}, {"children", pages}}}}};
        // The menu's start-up loads the world's sheets, which this scene has no controllers for.
        engine::Log::SetQuiet(true);
        menuObject = engine::Template("test/RoundMenu", menu).Instantiate();
        Step();
        // Logging is turned on again before any test body, since one of them counts warnings.
        engine::Log::SetQuiet(false);
        round = FindPage<Page_Round>("Page_Round");
        rounds = FindPage<Page_Rounds>("Page_Rounds");
        // After the menu's start-up, which starts the analytics anew.
        auto events = std::make_unique<Events>();
        // The list is attached before the service is handed over, so an event sent during start-up
        // already has a place to go.
        events->log = &sent;
        // Ownership moves to the analytics in the next line; the plain pointer is kept to reach
        // the stored callback.
        Events* service = events.get();
        game::Analytics::Init(std::move(events));
        // The answer arrives on another thread than the one running the test. Joining makes sure
        // it has been delivered before the constructor ends.
        std::thread([service] { service->finish(game::AnalyticsService::Status::Available); }).join();
    }

    ~RoundPanels() override
    {
        // The scene is taken down before the singletons it uses. Analytics and the achievement
        // hook are reset here because they reach into members that die after this body.
        runtime.reset();
        Page_Round::Reset();
        Page_Rounds::Reset();
        Menu::Reset();
        game::Analytics::Reset();
        game::GameSettings::Reset();
        game::GameState::Reset();
        game::Hook<game::AchievementHooks>::Reset();
    }

    // Returns null after a failed expectation. An ASSERT is not possible here, as it can only be
    // used in functions that return void.
    template <class T>
    T* FindPage(std::string_view name)
    {
        engine::Node* node = menuObject ? menuObject->GetNode().Find("PAGES/" + std::string(name)) : nullptr;
        T* page = node ? node->Object().GetComponent<T>() : nullptr;
        EXPECT_NE(page, nullptr) << name;
        return page;
    }

    // The condition is tested before each frame, so one that already holds costs no step. The
    // frame limit turns a panel that never gets there into a failure instead of an endless loop. A
    // failed ASSERT leaves only this function, and the calling test goes on.
    template <class Done>
    void StepUntil(Done done, int frames = 1200)
    {
        for (int i = 0; i < frames && !done(); ++i)
            Step();
        ASSERT_TRUE(done());
    }

    // The score is counted up before the panel reaches OPEN, so the labels hold their final values
    // when this returns.
    void OpenRoundPanel()
    {
        Menu::SetState(Menu::State::RoundComplete);
        StepUntil([this] { return round->state == Page_Round::State::OPEN; });
    }

    void OpenRoundsPanel()
    {
        Menu::SetState(Menu::State::CityRounds);
        StepUntil([this] { return rounds->state == Page_Rounds::State::OPEN; });
    }

    static std::string Text(const engine::Handle<engine::Label>& label) { return label ? label->Text() : "<none>"; }
    // Looks at the whole hierarchy, so an active object below a hidden parent counts as not shown.
    static bool Shown(const engine::Handle<engine::SceneObject>& o) { return o && o->ActiveInHierarchy(); }

    // Finds the first event of that name, so tests with several cases clear the list between them.
    // The pointer leads into the list and is no longer valid once it is cleared or grows.
    const std::pair<std::string, game::AnalyticsService::Parameters>* Sent(std::string_view name) const
    {
        for (const auto& event : sent)
            if (event.first == name)
                return &event;
        return nullptr;
    }

    static std::string Param(const std::pair<std::string, game::AnalyticsService::Parameters>& event, std::string_view name)
    {
        for (const auto& [key, value] : event.second)
            if (key == name)
                return value;
        // An absent parameter gives a text of its own, so a comparison fails with a readable
        // value.
        return "<none>";
    }

    engine::SceneObject* menuObject = nullptr;
    Achievements achievements;
    std::vector<std::pair<std::string, game::AnalyticsService::Parameters>> sent;
    City* city = nullptr;
    Page_Round* round = nullptr;
    Page_Rounds* rounds = nullptr;
};

// Seventeen wrong answers are scored as fifteen, giving 25%. Retry is offered as soon as one
// answer was wrong, while the achievement is marked only in the worst of the three cases.
TEST_F(RoundPanels, RoundPanelScoresTheRound)
{
    const struct {
        int wrong;
        const char* percent;
        bool retry;
        bool ohDear;
    } cases[] = {{0, "100%", false, false}, {3, "85%", true, false}, {17, "25%", true, true}};
    for (const auto& c : cases) {
        sent.clear();
        achievements.marked.clear();
        city->wrongAnswersInCurrentRound = c.wrong;
        // Rounds count from 0 in the city but from 1 on the label, so 1 is shown as round 2.
        city->currentRound = 1;
        OpenRoundPanel();
        EXPECT_EQ(Text(round->labelPercent), c.percent) << c.wrong;
        EXPECT_EQ(Text(round->labelPercentBG), c.percent) << c.wrong;
        EXPECT_EQ(Text(round->labelWellDone), engine::Localization::Get(RoundScore::VerdictKey(c.wrong)));
        EXPECT_EQ(Text(round->labelCompletedRound), "You completed round 2");
        EXPECT_EQ(Shown(round->pivotRetry), c.retry) << c.wrong;
        EXPECT_TRUE(Shown(round->pivotOK));
        // Alone the OK stands in the middle; beside Retry it keeps the content's place.
        EXPECT_EQ(round->pivotOK->GetNode().LocalPosition().x, c.retry ? 260.0f : 0.0f) << c.wrong;
        EXPECT_EQ(!achievements.marked.empty(), c.ohDear) << c.wrong;
        const auto* event = Sent("round_complete");
        ASSERT_NE(event, nullptr);
        // The event carries the bare number; the percent sign belongs to the label.
        EXPECT_EQ(Param(*event, "score") + "%", c.percent);
        EXPECT_EQ(Param(*event, "city"), "Cairo");
        // Leaving the state lets the next case open the panel afresh.
        Menu::SetState(Menu::State::Off);
    }
}

TEST_F(RoundPanels, ATapOnTheScoreEndsTheCount)
{
    city->wrongAnswersInCurrentRound = 1;
    Menu::SetState(Menu::State::RoundComplete);
    StepUntil([this] { return round->state == Page_Round::State::COUNTING_SCORE; });
    // After three frames the count must still be short of the final 95%, or the tap would prove
    // nothing.
    Step(3);
    ASSERT_NE(Text(round->labelPercent), "95%");
    round->OnScoreClicked();
    // One frame is enough to show the final score. The panel then rests in the state after
    // counting and is not fully open yet.
    Step();
    EXPECT_EQ(Text(round->labelPercent), "95%");
    EXPECT_EQ(round->state, Page_Round::State::DONE_COUNTING_SCORE);
}

// Without a free star the round's stars are booked at once rather than lost.
TEST_F(RoundPanels, AStarThatFindsThePoolEmptyIsCreditedAtOnce)
{
    city->wrongAnswersInCurrentRound = 0;
    // Taken before the panel opens, so the check below measures only what this round adds.
    const int stars = game::GameState::numTotalStars;
    OpenRoundPanel();
    engine::Log::Capture log;
    round->OnOK();
    // The second tap must change nothing: the stars, the completed rounds and the warning would
    // all come out too high if it were handled again.
    round->OnOK();
    StepUntil([] { return Menu::IsState(Menu::State::CityArrival); });
    // A new round played without a mistake is worth 1 + 1 = 2 stars.
    EXPECT_EQ(game::GameState::numTotalStars, stars + 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("no free star"));
    EXPECT_EQ(city->numCompletedRounds, 1);
    EXPECT_EQ(city->wrongAnswersInRounds, std::vector<int>({0}));
    // The cooldown of 10 in the settings comes out as 600 seconds. The exact comparison works
    // because the clock stands still while frames are stepped.
    EXPECT_EQ(city->timeWhenReadyAgain, engine::WallClock::Now().AddSeconds(600));
    EXPECT_EQ(round->state, Page_Round::State::CLOSED);
}

TEST_F(RoundPanels, ReplayForGemsOrToTheShop)
{
    const struct {
        int gems;
        Menu::State leavesTo;
        int gemsAfter;
        bool replayed;
    } cases[] = {{2, Menu::State::Shop, 2, false}, {3, Menu::State::CityArrival, 0, true}};
    for (const auto& c : cases) {
        sent.clear();
        game::GameState::SetGems(c.gems);
        city->wrongAnswersInCurrentRound = 2;
        // A value that play does not start from: finding 0 afterwards shows that the replay reset
        // it.
        city->progressInRound = -1;
        OpenRoundPanel();
        round->OnRetry();
        // With 2 gems the price of 3 cannot be paid, so the panel leaves for the shop and nothing
        // is taken. With exactly 3 the replay starts and none are left.
        StepUntil([&c] { return Menu::IsState(c.leavesTo); });
        EXPECT_EQ(game::GameState::GetNumGems(), c.gemsAfter) << c.gems;
        EXPECT_EQ(city->wrongAnswersInCurrentRound == 0, c.replayed) << c.gems;
        EXPECT_EQ(city->progressInRound == 0, c.replayed) << c.gems;
        EXPECT_EQ(city->numCompletedRounds, 0) << "a replay completes nothing";
        EXPECT_EQ(Sent("retry_round") != nullptr, c.replayed) << c.gems;
        Menu::SetState(Menu::State::Off);
    }
}

// One round is done with three wrong answers, the second is cooling down and the third is out of
// reach, so each star shows a different offer.
TEST_F(RoundPanels, RoundsPanelStarsOfferReplayOpenNowOrLock)
{
    city->numCompletedRounds = 1;
    city->currentRound = 1;
    city->wrongAnswersInRounds = {3};
    city->timeWhenReadyAgain = engine::WallClock::Now().AddSeconds(300);
    OpenRoundsPanel();
    // The panel has four stars but the city only three rounds. The row is laid out for three and
    // the spare star is hidden.
    ASSERT_EQ(rounds->roundStars.size(), 4u);
    const game::RoundStar& done = *rounds->roundStars[0];
    const game::RoundStar& next = *rounds->roundStars[1];
    const game::RoundStar& later = *rounds->roundStars[2];
    EXPECT_FLOAT_EQ(done.GetNode().LocalPosition().x, -300);
    EXPECT_FLOAT_EQ(later.GetNode().LocalPosition().x, 300);
    EXPECT_FALSE(rounds->roundStars[3]->Object().ActiveInHierarchy());

    EXPECT_TRUE(Shown(done.sprStarGreen));
    EXPECT_EQ(Text(done.labelPercent), "85%");
    EXPECT_TRUE(Shown(done.pivotRetry));
    EXPECT_EQ(Text(done.labelRetryOrOpen), "Retry");
    // The label shows the replay price, while the next star shows the higher price for opening
    // early.
    EXPECT_EQ(done.autoGem->Text(), "3");

    EXPECT_TRUE(next.showTimer);
    EXPECT_TRUE(Shown(next.sprStarWhite));
    EXPECT_TRUE(Shown(next.pivotClock));
    EXPECT_TRUE(Shown(next.pivotTimer));
    EXPECT_EQ(Text(next.labelRetryOrOpen), "Open now");
    EXPECT_EQ(next.autoGem->Text(), "5");

    EXPECT_TRUE(Shown(later.pivotLock));
    EXPECT_FALSE(Shown(later.pivotRetry));
    EXPECT_EQ(rounds->stage, Page_Rounds::Stage::INCOMPLETE);
}

TEST_F(RoundPanels, OpeningTheNextRoundNowCostsGems)
{
    city->numCompletedRounds = 1;
    city->currentRound = 1;
    city->wrongAnswersInRounds = {0};
    city->timeWhenReadyAgain = engine::WallClock::Now().AddSeconds(300);
    // One gem short of the price of 5, so the tap must leave both the gems and the cooldown as
    // they are.
    game::GameState::SetGems(4);
    OpenRoundsPanel();
    rounds->roundStars[1]->OnRetryOrOpen();
    EXPECT_TRUE(Menu::IsState(Menu::State::Shop));
    EXPECT_EQ(game::GameState::GetNumGems(), 4);
    EXPECT_FALSE(city->IsReady());

    // With 6 gems the purchase leaves 1 and moves the ready time to the present, which ends the
    // cooldown.
    game::GameState::SetGems(6);
    OpenRoundsPanel();
    rounds->roundStars[1]->OnRetryOrOpen();
    StepUntil([] { return Menu::IsState(Menu::State::CityArrival); });
    EXPECT_EQ(game::GameState::GetNumGems(), 1);
    EXPECT_EQ(city->timeWhenReadyAgain, engine::WallClock::Now());
    EXPECT_NE(Sent("buy_new_round"), nullptr);
}

TEST_F(RoundPanels, RoundsPanelClosesWhenTheCooldownEnds)
{
    city->numCompletedRounds = 1;
    city->currentRound = 1;
    city->timeWhenReadyAgain = engine::WallClock::Now().AddSeconds(60);
    OpenRoundsPanel();
    // Stepping frames does not use up the cooldown, so the panel stays open until the clock itself
    // is moved.
    Step(10);
    EXPECT_TRUE(Menu::IsState(Menu::State::CityRounds));
    // One second past the 60 of the cooldown. The panel notices this by itself and leaves without
    // any tap.
    engine::WallClock::Advance(61);
    StepUntil([] { return Menu::IsState(Menu::State::CityArrival); });
}

TEST_F(RoundPanels, ACompleteCityStartsItsRoundsOver)
{
    city->numRoundsAvailable = 2;
    city->numCompletedRounds = 1;
    city->currentRound = 1;
    city->wrongAnswersInRounds = {0};
    city->wrongAnswersInCurrentRound = 1;
    // This completes the second of two rounds, after which the city waits for the player to
    // continue.
    city->CompleteRound(1);
    ASSERT_TRUE(city->roundIsWaitingForContinue);
    OpenRoundsPanel();
    EXPECT_EQ(rounds->stage, Page_Rounds::Stage::COMPLETE);
    EXPECT_TRUE(Shown(rounds->pivotComplete));
    EXPECT_TRUE(Shown(rounds->pivotOK));
    // Confirming sets the round and its progress back to 0 and clears the waiting flag, so the
    // city can be played again from its first round.
    rounds->OnOK();
    StepUntil([] { return Menu::IsState(Menu::State::CityArrival); });
    EXPECT_EQ(city->currentRound, 0);
    EXPECT_EQ(city->progressInRound, 0);
    EXPECT_FALSE(city->roundIsWaitingForContinue);
}

} // namespace
