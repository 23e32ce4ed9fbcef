/*
 * Checks what the auto-play bot decides: where to travel, which city to aim for, how to fill a
 * region lock's objectives and when fast play stops. Most tests run a table of cases against one
 * bot on the small map from BotFixture and call its methods directly. The bot reads its world from
 * static state such as GameState, QuestionController and MissionController, so the loops set that
 * state up again before each call. SolveTest extends the map with a locked region and question
 * sheets.
 */
#include "BotFixture.h"

#include "progression/Page_RegionUnlock.h"

#include "quiz/QuestionSheet.h"

#include "world/CityController.h"
#include "world/Connection.h"
#include "world/Objective.h"
#include "world/RegionLock.h"

#include "core/Menu.h"

#include "engine/base/Log.h"
#include "engine/base/WallClock.h"

#include <cstdlib>

#include <gtest/gtest.h>

using namespace game;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own and SolveTest a
// base.
class AutoPlayBotTest : public BotFixture {};

} // namespace

// Harbour's neighbours: Fort (visited twice, fare 10), North and South (once each, fares 20 and 30).
TEST_F(AutoPlayBotTest, TravelDecisions)
{
    struct Case {
        const char* name;
        int coins;
        int tokens;
        int gems;
        bool lockedGoal; // a mission waits at Fort, behind a locked connection worth 5 gems
        bool coinVideo;
        bool roundWaits; // Harbour's next round is in its cooldown, which the bot may buy off for 5 gems
        std::vector<std::pair<QuestionSpot::State, QuestionSpot::Style>> boxes;
        const char* arrivesAt; // nullptr: stays in Harbour
        int coinsAfter;
        int tokensAfter;
        int gemsAfter;
        // An index into boxes, which also fits listActiveSpots, because Box appends in order to a
        // list cleared for the case.
        int clickedBox; // -1: none
        // The timer after the decision. It starts at 0, so -10 means the bot has ten more seconds
        // to wait.
        float timer;
    };
    using St = QuestionSpot::State;
    using Sy = QuestionSpot::Style;
    // The sums follow from the fixture's settings: the token video takes 0 tokens to 3 and the
    // coin video 100 coins to 500. Buying off a round takes 7 gems to 2 and lifts the tokens from
    // 5 to 10. Travelling to North costs 20, so 100 coins become 80. Without tokens the token
    // video comes first, although the coin video is allowed too.
    const Case cases[] = {
        {"the least visited neighbour, first of equals", 1000, 5, 0, false, false, false, {}, "North", 980, 5, 0, -1, 0},
        {"the goal behind a locked line, gems short", 1000, 5, 2, true, false, false, {}, "North", 980, 5, 2, -1, 0},
        {"the goal behind a locked line, bought", 1000, 5, 10, true, false, false, {}, nullptr, 1000, 5, 5, -1, 0},
        // Nothing the bot does earns gems: short of them it keeps to the lines it can travel.
        {"the goal behind a locked line, gems and coins short", 100, 5, 2, true, false, true, {}, "North", 80, 5, 2, -1, 0},
        {"the first box turning on is waited for", 100, 5, 0, false, false, false,
            {{St::TURNING_ON, Sy::NORMAL}, {St::ON, Sy::NORMAL}}, nullptr, 100, 5, 0, -1, 0},
        {"boxes of other styles and states are passed over", 100, 5, 0, false, false, false,
            {{St::ON, Sy::WAITING}, {St::OFF, Sy::NORMAL}, {St::ON, Sy::NORMAL}}, nullptr, 100, 5, 0, 2, 0},
        {"no token: the token video", 100, 0, 0, false, true, false, {}, nullptr, 100, 3, 0, -1, 0},
        {"the coin video", 100, 5, 0, false, true, false, {}, nullptr, 500, 5, 0, -1, 0},
        {"a round bought off with gems, then the coin video", 100, 5, 7, false, true, true, {}, nullptr, 500, 10, 2, -1, 0},
        {"a round bought off, then travels on the fare it has", 100, 5, 7, false, false, true, {}, "North", 80, 10, 2, -1, 0},
        {"short but the fare paid: travels anyway", 100, 5, 0, false, false, false, {}, "North", 80, 5, 0, -1, 0},
        {"short of the fare: waits ten seconds longer", 10, 5, 0, false, false, false, {}, nullptr, 10, 5, 0, -1, -10},
    };
    // The fixture connects Fort first, so front() is the line to it; another order there would
    // lock the wrong line here.
    Connection& toFort = *here->connections.front();
    settings->gemsToUnlockNewRound = 5;
    bot->unlockCityAsLastResort = true;
    for (const Case& c : cases) {
        GameState::currentCity = here;
        GameState::SetMoney(c.coins);
        GameState::SetNumTokens(c.tokens);
        GameState::SetGems(c.gems);
        // Ten minutes either side of now keep the round clearly waiting or clearly open, however
        // long the case takes to run.
        here->timeWhenReadyAgain = engine::WallClock::Now().AddSeconds(c.roundWaits ? 600 : -600);
        // The bot may open this line itself, as in the case that goes from 10 gems to 5, so the
        // lock is set again for each case.
        toFort.locked = c.lockedGoal;
        toFort.unlockPrice = 5;
        // An errand left from an earlier case would still draw the bot to Fort.
        GameState::activeMissions.Clear();
        if (c.lockedGoal)
            Errand(c.name, Task::Type::NPC, *there);
        bot->watchCoinVideoAsLastResort = c.coinVideo;
        bot->timer = 0;
        QuestionController::listActiveSpots.clear();
        // The last click is static; without this reset, a box clicked in one case would count as a
        // click in the next.
        QuestionSpot::lastClickedSpot = nullptr;
        for (const auto& [state, style] : c.boxes)
            Box(state, style);

        bot->DecideTravel();
        EXPECT_EQ(GameState::currentCity->Object().Name(), c.arrivesAt ? c.arrivesAt : "Harbour") << c.name;
        EXPECT_EQ(GameState::GetMoney(), c.coinsAfter) << c.name;
        EXPECT_EQ(GameState::GetNumTokens(), c.tokensAfter) << c.name;
        EXPECT_EQ(GameState::GetNumGems(), c.gemsAfter) << c.name;
        const bool roundOpen = !(engine::WallClock::Now() < here->timeWhenReadyAgain);
        // A waiting round must be open afterwards exactly when gems were spent. With 7 gems the
        // bot pays 5 and opens it; with 2 it cannot pay, and the round keeps waiting.
        EXPECT_EQ(roundOpen, !c.roundWaits || c.gemsAfter < c.gems) << c.name;
        const QuestionSpot* clicked = c.clickedBox < 0 ? nullptr : QuestionController::listActiveSpots[size_t(c.clickedBox)];
        EXPECT_EQ(QuestionSpot::lastClickedSpot, clicked) << c.name;
        EXPECT_EQ(bot->timer, c.timer) << c.name;
    }
}

// The fixture hands out 1000 coins, so the unchanged sum shows that no fare was paid.
TEST_F(AutoPlayBotTest, WithoutACurrentCityNothingIsDecided)
{
    GameState::currentCity = nullptr;
    bot->DecideTravel();
    EXPECT_EQ(bot->GetNextTargetCity(), nullptr);
    EXPECT_EQ(GameState::GetMoney(), 1000);
}

// Beyond South lie Far and Farther: Harbour - South - Far - Farther.
TEST_F(AutoPlayBotTest, TheNextTargetWeighsPenaltiesAndKeepsTheFirstOfEquals)
{
    City& far = AddCity("Far", open);
    City& farther = AddCity("Farther", open);
    Region& shut = MakeRegion("Shut", false);
    // Locked is two lines away through North, just as Far is through South, and its errand is
    // added first. It would win as the first of equals if its region were open.
    City& locked = AddCity("Locked", &shut);
    Connect(*south, far, 1);
    Connect(far, farther, 1);
    Connect(*north, locked, 1);
    struct Goal {
        Task::Type type;
        City* city;
    };
    struct Case {
        const char* name;
        std::vector<Goal> goals;
        City* hop;
        City* desired;
    };
    // The hop is the next city on the way and desired is where the way ends. Fort is one line off
    // and Farther three, yet the character at Farther wins, so the penalty on a city task
    // outweighs two lines of distance.
    const Case cases[] = {
        {"a city task next door loses to a character three lines off", {{Task::Type::CITY, there}, {Task::Type::NPC, &farther}}, south, &farther},
        {"a city task alone wins", {{Task::Type::CITY, &farther}}, south, &farther},
        {"equal distances keep the first", {{Task::Type::NPC, north}, {Task::Type::NPC, south}}, north, north},
        {"a goal in a locked region is passed over", {{Task::Type::NPC, &locked}, {Task::Type::NPC, &far}}, south, &far},
        {"the current city is no goal", {{Task::Type::NPC, here}}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        GameState::activeMissions.Clear();
        MissionController::missions.clear();
        // GetNextTargetCity leaves its goal here. Clearing it first ensures that the value checked
        // below comes from this call and not from the case before.
        bot->desiredCity = nullptr;
        for (const Goal& goal : c.goals)
            Errand(c.name, goal.type, *goal.city);
        EXPECT_EQ(bot->GetNextTargetCity(), c.hop) << c.name;
        EXPECT_EQ(bot->desiredCity.Get(), c.desired) << c.name;
    }
}

// A goal at Fort (the line from Harbour costs 5 gems) or at Beyond (North, then a line of 5 gems), and
// one at Far (South, then Far), which the bot can always reach.
TEST_F(AutoPlayBotTest, AGoalBehindALineTheGemsCannotOpenGivesWayToOneWithin)
{
    City& far = AddCity("Far", open);
    City& beyond = AddCity("Beyond", open);
    Connect(*south, far, 1);
    Connection& toBeyond = Connect(*north, beyond, 1);
    toBeyond.locked = true;
    toBeyond.unlockPrice = 5;
    Connection& toFort = *here->connections.front();
    toFort.locked = true;
    toFort.unlockPrice = 5;
    struct Case {
        const char* name;
        City* lockedGoal;
        int gems;
        City* hop;
        City* desired;
    };
    // The price is 5, so 4 gems are one short and send the bot to Far through South. A shut line
    // counts against a goal even when it is the second on the way, as it is for Beyond.
    const Case cases[] = {
        {"the first line shut, gems short", there, 4, south, &far},
        {"the first line shut, gems enough", there, 5, there, there},
        {"a later line shut, gems short", &beyond, 4, south, &far},
        {"a later line shut, gems enough", &beyond, 5, north, &beyond},
    };
    for (const Case& c : cases) {
        GameState::activeMissions.Clear();
        MissionController::missions.clear();
        GameState::SetGems(c.gems);
        bot->desiredCity = nullptr;
        // The locked goal goes in first. Beyond and Far are both two lines off and the first of
        // equals wins, so in the other order Beyond would lose even with enough gems.
        Errand(c.name, Task::Type::NPC, *c.lockedGoal);
        Errand(c.name, Task::Type::NPC, far);
        EXPECT_EQ(bot->GetNextTargetCity(), c.hop) << c.name;
        EXPECT_EQ(bot->desiredCity.Get(), c.desired) << c.name;
    }
}

TEST_F(AutoPlayBotTest, WithNoMissionUnderWayTheNextTargetIsAnOfferedChainsStart)
{
    City& far = AddCity("Far", open);
    Connect(*south, far, 1);
    // This chain comes first and starts at North, nearer than Far, so it would be the natural pick
    // if being completed did not rule it out.
    Mission& done = AddMission("Done", nullptr, north);
    done.completed = true;
    Mission& offered = AddMission("Offered", nullptr, &far);
    offered.available = true;
    Chain({&done});
    Chain({&offered});
    for (SuperMission& chain : chains)
        SuperMission::superMissions.push_back(std::make_unique<SuperMission>(chain));
    EXPECT_EQ(bot->GetNextTargetCity(), south);
    EXPECT_EQ(bot->desiredCity.Get(), &far);
    // The list is static and would carry these chains into later tests. The checks above are
    // EXPECTs, which let the test run on to this line even when they fail.
    SuperMission::superMissions.clear();
}

namespace {

// A locked region's lock with three objectives; the first is ticked, so the bot may fill the lock.
class SolveTest : public AutoPlayBotTest {
protected:
    SolveTest()
    {
        shut = &MakeRegion("Shut", false);
        lock = &engine::SceneObject::Create("Lock").AddComponent<RegionLock>();
        lock->region = shut;
        Page_RegionUnlock::listRegionLocks.emplace_back(lock);
        for (City* city : {here, there}) {
            auto& sheet = sheets.emplace_back(std::make_unique<QuestionSheet>());
            // Two rounds a city mean that an objective of 3 rounds needs both: 2 in Harbour and 1
            // at Fort.
            sheet->numRounds = 2;
            // The city gets a bare pointer, and the sheets vector owns the object. Growing the
            // vector moves the unique_ptrs but not the sheets, so the pointer stays valid.
            city->sheet = sheet.get();
        }
    }
    // The list of locks is static and would otherwise still hold this test's lock when the next
    // test runs.
    ~SolveTest() override { Page_RegionUnlock::listRegionLocks.clear(); }

    // Builds new objectives on each call, so no tick carries over from an earlier case. The
    // parameter is kept both as text and as a number, and text without digits counts as 0, as atoi
    // defines it. The list must not be empty, since its first entry takes the tick.
    void Objectives(std::initializer_list<std::pair<Objective::Category, const char*>> list, bool ticked = true)
    {
        lock->objectives.clear();
        for (const auto& [category, param] : list) {
            auto& o = engine::SceneObject::Create("Objective").AddComponent<Objective>();
            o.category = category;
            o.param1 = param;
            o.count = std::atoi(param);
            lock->objectives.emplace_back(&o);
        }
        lock->objectives.front()->check = ticked;
    }

    Region* shut = nullptr;
    RegionLock* lock = nullptr;
    std::vector<std::unique_ptr<QuestionSheet>> sheets;
};

} // namespace

TEST_F(SolveTest, CountingObjectivesAreFilledAndOpenTheRegionWhenAllHold)
{
    using C = Objective::Category;
    struct Case {
        const char* name;
        std::initializer_list<std::pair<C, const char*>> objectives;
        bool ticked;
        bool opens;
        int distance;
        int rounds;
    };
    // Distance is raised to what is asked and not added up: after 500 the later 100 already holds,
    // so the total stays 500. In the last case the objective behind the NEVER one is still filled,
    // though the region stays shut.
    const Case cases[] = {
        {"distance and rounds filled", {{C::DISTANCE_TRAVELLED, "500"}, {C::NUM_CITY_ROUNDS, "3"}, {C::DISTANCE_TRAVELLED, "100"}}, true, true, 500, 3},
        {"an unticked lock is left alone", {{C::DISTANCE_TRAVELLED, "500"}, {C::NUM_CITY_ROUNDS, "3"}, {C::DISTANCE_TRAVELLED, "100"}}, false, false, 0, 0},
        {"a condition it cannot fill keeps the lock", {{C::DISTANCE_TRAVELLED, "500"}, {C::NEVER, ""}, {C::NUM_CITY_ROUNDS, "1"}}, true, false, 500, 1},
    };
    for (const Case& c : cases) {
        // The first case opens the region and raises both counters. Without a full reset the
        // unticked case could not show that nothing was touched.
        shut->unlocked = false;
        GameState::distTravelled = 0;
        for (City* city : {here, there})
            city->numCompletedRounds = city->currentRound = 0;
        Objectives(c.objectives, c.ticked);
        bot->SolvePossibleObjectives();
        EXPECT_EQ(shut->unlocked, c.opens) << c.name;
        EXPECT_EQ(GameState::distTravelled, c.distance) << c.name;
        EXPECT_EQ(CityController::CountTotalCityTiers(), c.rounds) << c.name;
    }
    // Rounds go city by city in list order, each up to its sheet's rounds: the last case needed one.
    EXPECT_EQ(here->numCompletedRounds, 1);
    EXPECT_EQ(there->numCompletedRounds, 0);
}

TEST_F(AutoPlayBotTest, FastPlayStopsAtAChainAlreadyOnOfferOrWhenNothingIsLeft)
{
    auto& menuObject = engine::SceneObject::Create("Menu");
    menuObject.SetActive(false);
    // The instance is static and set by hand, so the end of the test takes it back.
    Menu::instance = &menuObject.AddComponent<Menu>();
    Menu::SetState(Menu::State::Overview_Travel);
    NPCInfo& guide = Character("Guide");
    Mission& stop = AddMission("Far errand", &guide, there);
    stop.region = open;
    Mission& other = AddMission("Other errand", &guide, north);
    other.region = open;
    other.available = true;
    {
        stop.available = true;
        Walker(guide, there, &stop);
        // The block ends this capture before the second run, which is expected to log an error and
        // is recorded separately.
        const engine::Log::Capture log;
        AutoPlay::FastPlayTo(stop, false, nullptr);
        Step(3);
        EXPECT_FALSE(other.completed) << "on offer already: nothing is completed";
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    stop.available = false;
    // A target that is completed and not on offer gives the run nowhere to stop, so it works
    // through the other errand until nothing is left, then reports the failure.
    stop.completed = true;
    int refreshed = 0;
    const engine::Log::Capture log;
    AutoPlay::FastPlayTo(stop, false, [&] { ++refreshed; });
    Step(3 * 60);
    EXPECT_TRUE(other.completed);
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to reach mission 'Far errand'"));
    Menu::instance = nullptr;
}
