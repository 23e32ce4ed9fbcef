/*
 * Tests the checks that run when the player arrives in a city and decide what comes before the
 * board returns. Fakes for characters, items and missions supply the conditions, and one shared
 * call list records what the checks did and in which order. Most tests enter the CityArrival state
 * and step frames until the menu moves on; the character rules are also called directly. A run
 * that finds nothing more to do saves once and ends on Overview_Travel, while a migration, a
 * finished round or a new level leaves earlier without saving.
 */
#include "quiz/ArrivalFakes.h"
#include "quiz/Page_CityArrival.h"
#include "quiz/Page_Postcard.h"
#include "quiz/PlayFixture.h"

#include "core/GameSettings.h"
#include "core/GameState_Load.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

using namespace game;

namespace {

class ArrivalChecks : public play::PlayFixture {
protected:
    // With no progress in the round, the round check cannot end a run before the later checks get
    // their turn.
    ArrivalChecks() { GameState::currentCity->progressInRound = 0; }

    // Enters the checks and runs frames until they hand over or the frames run out.
    void Arrive(int frames = 10)
    {
        // The result of the wait is dropped on purpose: some tests expect the frames to run out
        // with the checks still held. Each caller looks at the menu state itself.
        Menu::SetState(Menu::State::CityArrival);
        StepUntil([] { return !Menu::IsState(Menu::State::CityArrival); }, frames);
    }

    // Matches whole entries, so "save with mail" does not count as "save", nor "spawn?" as
    // "spawn".
    static int Count(std::string_view call) { return int(std::count(play::Calls().begin(), play::Calls().end(), call)); }

    // A member of the derived fixture, so the fakes are installed after the base fixture is built
    // and removed before it is torn down.
    play::LaterSubsystems later;
};

} // namespace

TEST_F(ArrivalChecks, NothingToDoEndsWithOneSaveAndTheBoard)
{
    City& city = *GameState::currentCity;
    const int visits = city.numVisits;
    Arrive();
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel));
    EXPECT_EQ(Count("save"), 1);
    EXPECT_EQ(city.numVisits, visits + 1);
    const auto& calls = play::Calls();
    // The plain "spawn" is what the fake records when asked to fill up; a call without filling
    // would read "spawn?" and not be found.
    const auto spawn = std::find(calls.begin(), calls.end(), "spawn");
    ASSERT_NE(spawn, calls.end());
    EXPECT_EQ(calls.back(), "save") << "the save is the last call before the board";
}

// A due postcard is checked before the save, which so keeps it; not in the first minute after the load.
TEST_F(ArrivalChecks, ADuePostcardComesJustBeforeTheSave)
{
    // Replaces the writer that the fakes installed. It reads hasMail at the moment of saving, so
    // the recorded text shows whether the postcard check had already run.
    GameState_Save::SetFamilyWriter(GameState_Save::Family::Achievements,
        [](SaveFile&) { play::Calls().push_back(Page_Postcard::hasMail ? "save with mail" : "save"); });
    GameState::timeOfNextPostcard = engine::WallClock::Now();
    // On the board postcards are allowed: the entry's checks come first.
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(StepUntil([] { return Menu::IsState(Menu::State::Overview_Travel); }, 900));
    // Drops what the entry onto the board recorded, so the counts below belong to the arrival
    // alone.
    play::Calls().clear();
    Arrive();
    EXPECT_EQ(Count("save"), 1) << "loaded less than a minute ago";
    EXPECT_EQ(Page_Postcard::stage, Page_Postcard::Stage::OFF);

    play::Calls().clear();
    // 61 seconds takes the clock just past the first minute, and the postcard that was held back a
    // moment ago now comes.
    engine::WallClock::Advance(61);
    Arrive();
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel));
    EXPECT_EQ(Count("save with mail"), 1);
    EXPECT_EQ(Page_Postcard::stage, Page_Postcard::Stage::OPENING);
}

// The first checks end the run at once, in their order: a migration before a round before a level.
TEST_F(ArrivalChecks, TheFirstChecksHandOverInTheirFixedOrder)
{
    struct Case {
        bool migration;
        bool roundDone;
        bool levelDone;
        Menu::State expected;
    };
    // Each row turns off the check that won in the row above, so the next one in order has to show
    // itself.
    const Case cases[] = {
        {true, true, true, Menu::State::Migrate},
        {false, true, true, Menu::State::RoundComplete},
        {false, false, true, Menu::State::LevelUp},
    };
    for (const Case& c : cases) {
        // Leaves the state the previous case ended in, so every case enters the checks from the
        // same page.
        Menu::SetState(Menu::State::FrontPage);
        GameState_Load::migration = c.migration;
        // 5 makes the round complete. For the level, 50 stars above the total before this level
        // are enough; otherwise the count returns to the fixture's usual value.
        GameState::currentCity->progressInRound = c.roundDone ? 5 : 0;
        GameState::SetStars(c.levelDone ? GameState::GetNumTotalStarsBeforeThisLevel() + 50 : play::PastTutorial::stars);
        play::Calls().clear();
        // One frame only, because these checks must hand over at once.
        Arrive(1);
        EXPECT_EQ(Menu::GetState(), c.expected) << int(c.expected);
        EXPECT_FALSE(GameState_Load::migration);
        EXPECT_EQ(Count("save"), 0);
    }
}

TEST_F(ArrivalChecks, ARunningScriptHoldsTheChecksUntilItEnds)
{
    later.missions.executing = true;
    Arrive(120);
    EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival));
    EXPECT_EQ(Count("save"), 0);
    // The checks are not entered again: the waiting run must carry on by itself once the script
    // ends.
    later.missions.executing = false;
    StepUntil([] { return !Menu::IsState(Menu::State::CityArrival); }, 5);
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel));
}

// An item whose pickup can never end must not stop the hub: only a shown item with its clip player is
// waited for, the others are logged once.
TEST_F(ArrivalChecks, OnlyAnItemThatCanEndItsPickupIsWaitedFor)
{
    // Three items, one condition apart: hidden has a clip player but is switched off, bare is
    // shown but has no player, and playing has both.
    engine::SceneObject& hidden = engine::SceneObject::Create("HiddenItem");
    hidden.AddComponent<engine::Animation>();
    hidden.SetActive(false);
    engine::SceneObject& bare = engine::SceneObject::Create("BareItem");
    engine::SceneObject& playing = engine::SceneObject::Create("PlayingItem");
    playing.AddComponent<engine::Animation>();

    engine::Log::Capture log;
    later.items.pickingUp = {&hidden, &bare};
    Arrive();
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel));
    Menu::SetState(Menu::State::FrontPage);
    Arrive();
    // Two items over two runs would give four warnings if each run logged them again.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2) << "each item logged once over two runs";

    later.items.pickingUp = {&hidden, &playing};
    Menu::SetState(Menu::State::FrontPage);
    Arrive(60);
    EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival)) << "the playing item is waited for";
    // An empty list stands for the finished pickup and releases the waiting run.
    later.items.pickingUp.clear();
    StepUntil([] { return !Menu::IsState(Menu::State::CityArrival); }, 5);
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel));
}

// The character rules: the first that applies wins; an approach needs no other mission under way.
TEST_F(ArrivalChecks, TheCharacterRulesApplyInTheirOrder)
{
    struct Case {
        bool follower, stationary, parked, approach, satisfied;
        bool result;
        const char* call;
    };
    // In the fourth row nobody is parked, so the approach is not tried; in the fifth somebody is,
    // but the approach declines. Both fall through to "complete", which is recorded yet gives
    // false, since it starts no scene to wait for.
    const Case cases[] = {
        {true, true, true, true, true, true, "deliver"},
        {false, true, true, true, true, true, "stationary"},
        {false, false, true, true, true, true, "approach"},
        {false, false, false, true, true, false, "complete"},
        {false, false, true, false, true, false, "complete"},
        {false, false, false, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        // All flags are set again for each case because the fake clears a flag when its rule is
        // used.
        later.cast.follower = c.follower;
        later.cast.stationary = c.stationary;
        later.cast.parked = c.parked;
        later.cast.approach = c.approach;
        later.cast.satisfiedMission = c.satisfied;
        play::Calls().clear();
        EXPECT_EQ(Page_CityArrival::OnCityArrival(*GameState::currentCity), c.result);
        if (c.call) {
            ASSERT_EQ(play::Calls().size(), 1u);
            EXPECT_EQ(play::Calls().front(), c.call);
        } else {
            EXPECT_TRUE(play::Calls().empty());
        }
    }
}

TEST_F(ArrivalChecks, AnActiveMissionKeepsParkedCharactersFromApproachingUnlessMoreAreAllowed)
{
    // A null entry is enough to make the set count as holding an active mission.
    GameState::activeMissions.Insert(nullptr);
    later.cast.parked = true;
    later.cast.approach = true;
    // The refusal comes before the approach is tried, so the fake's flag is still set for the
    // second call.
    EXPECT_FALSE(Page_CityArrival::OnCityArrival(*GameState::currentCity));
    GameSettings::Instance()->allowMoreThanOneMission = true;
    EXPECT_TRUE(Page_CityArrival::OnCityArrival(*GameState::currentCity));
    GameState::activeMissions.Clear();
}

// Both a follower and a parked character done: one per pass, both before the save and the board.
TEST_F(ArrivalChecks, EachStartedSceneIsFollowedByAnotherPass)
{
    later.cast.follower = true;
    later.cast.stationary = true;
    // The first pass uses up the follower, the second the stationary mission, and the third finds
    // nothing and goes on to the save.
    Arrive();
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel));
    const std::vector<std::string> expected {"deliver", "stationary"};
    // Stops the test before the copy below could reach past the end of a shorter list.
    ASSERT_GE(play::Calls().size(), 2u);
    EXPECT_EQ(std::vector<std::string>(play::Calls().begin(), play::Calls().begin() + 2), expected);
    EXPECT_EQ(Count("save"), 1);
}
