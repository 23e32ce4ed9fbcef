/*
 * Checks the rules a mission answers about itself: whether it can be dismissed, its place in a
 * chain, cool-down, prerequisites, rewards, city choice, and what completing or cancelling does to
 * its tasks. Most tests set the mission's fields directly instead of playing through a start, then
 * query it. Links between missions matter here: Sequence joins them through prevMission and
 * nextMission, while a chain groups them, and one chain may hold several sequences. Some rules are
 * asked through hooks, which take the mission as an argument.
 */
#include "MissionFixture.h"

#include "characters/ItemTaskHooks.h"
#include "characters/MissionMarkupHooks.h"

#include "core/Hook.h"

#include "engine/base/Log.h"

#include <set>

using namespace game;

namespace {

class MissionTest : public MissionFixture {
protected:
    static WonderInfo& Souvenir(const std::string& name)
    {
        // The list owns each souvenir through a unique_ptr, so the returned reference stays valid
        // when later calls make the list grow.
        auto wonder = std::make_unique<WonderInfo>();
        wonder->name = name;
        WonderController::listWonderInfo.push_back(std::move(wonder));
        return *WonderController::listWonderInfo.back();
    }
    // Each mission continues the one before.
    static void Sequence(std::initializer_list<Mission*> missions)
    {
        // For {A, B, C} this gives A no predecessor, links A with B and B with C in both
        // directions, and leaves C's nextMission untouched.
        Mission* previous = nullptr;
        for (Mission* m : missions) {
            m->prevMission = previous;
            if (previous)
                previous->nextMission = m;
            previous = m;
        }
    }
};

} // namespace

TEST_F(MissionTest, Dismissal)
{
    struct Case {
        const char* title;
        bool start;
        bool accepted;
        bool dismissable;
    };
    // Only an unaccepted start mission with a title can be dismissed, unless the title begins with
    // "Tutorial". The last two rows differ in nothing but the capital T, so that check minds case.
    const Case cases[] = {
        {"Lost cat", true, false, true},
        {"Lost cat", false, false, false},
        {"Lost cat", true, true, false},
        {"", true, false, false},
        {"Tutorial: the board", true, false, false},
        {"tutorial: the board", true, false, true},
    };
    for (const Case& c : cases) {
        Mission& mission = AddMission(c.title);
        Mission& other = AddMission("Other");
        // The row's start flag becomes a position: the mission goes first in a chain of two, or
        // second behind the other one.
        Chain({c.start ? &mission : &other, c.start ? &other : &mission});
        mission.accepted = c.accepted;
        EXPECT_EQ(mission.CanBeDismissed(), c.dismissable) << c.title << (c.start ? " start" : "") << (c.accepted ? " accepted" : "");
    }
}

TEST_F(MissionTest, SequencesLeadBackToTheirChainsStart)
{
    Mission& start = AddMission("Start");
    Mission& next = AddMission("-Next");
    Mission& side = AddMission("Side");
    Mission& sideNext = AddMission("-Side next");
    Sequence({&start, &next});
    Sequence({&side, &sideNext});
    // Both sequences share this chain, but only the one that leads back to the chain's first
    // mission is main. Side has no predecessor either, and that alone does not make it main.
    Chain({&start, &next, &side, &sideNext});
    EXPECT_TRUE(start.IsStartMission() && start.IsMainMission());
    EXPECT_TRUE(!next.IsStartMission() && next.IsMainMission());
    EXPECT_FALSE(side.IsMainMission() || sideNext.IsMainMission());
    EXPECT_FALSE(AddMission("Taxi").IsMainMission()) << "no chain";
}

TEST_F(MissionTest, CoolDownEndsExactlyAtTheReset)
{
    Mission& mission = AddMission("Lost cat");
    mission.failedUntil = engine::WallClock::Now().AddSeconds(60);
    mission.available = mission.in_progress = mission.accepted = mission.completed = true;
    EXPECT_TRUE(mission.IsFailed());
    mission.ResetState();
    // The clock is not advanced between the reset and this check, so the cool-down of 60 seconds
    // has to be over at that very moment, not one second later.
    EXPECT_FALSE(mission.IsFailed());
    EXPECT_FALSE(mission.available || mission.in_progress || mission.accepted || mission.completed);
    engine::WallClock::Advance(1);
    EXPECT_FALSE(mission.IsFailed());
}

TEST_F(MissionTest, Prerequisites)
{
    Mission& done = AddMission("Done");
    done.completed = true;
    Mission& open_mission = AddMission("Open");
    Region& locked = MakeRegion("Closed", false);
    GameState::acquiredTags = {"ferry"};
    Type("Lamp").num_acquired = 1;
    struct Case {
        Mission::Prerequisite prerequisite;
        bool satisfied;
        const char* text;
    };
    // The fields are mission, region, item type and tag. A mission and a region must both hold: a
    // completed mission with a locked region fails. An item type takes precedence over a tag, so
    // an acquired Lamp passes although "bridge" was never acquired. With nothing set the
    // prerequisite holds and reads "UNKNOWN". The text names the mission first, even when the
    // region is what fails.
    const Case cases[] = {
        {{&done, nullptr, nullptr, ""}, true, "Done"},
        {{&open_mission, nullptr, nullptr, ""}, false, "Open"},
        {{&done, &locked, nullptr, ""}, false, "Done"},
        {{nullptr, open, nullptr, ""}, true, "Open"},
        {{nullptr, &locked, nullptr, ""}, false, "Closed"},
        {{nullptr, nullptr, &Type("Lamp"), ""}, true, "Lamp"},
        {{nullptr, nullptr, &Type("Gem"), ""}, false, "Gem"},
        {{nullptr, nullptr, nullptr, "ferry"}, true, "ferry"},
        {{nullptr, nullptr, nullptr, "bridge"}, false, "bridge"},
        {{nullptr, nullptr, nullptr, ""}, true, "UNKNOWN"},
        {{nullptr, nullptr, &Type("Lamp"), "bridge"}, true, "Lamp"},
    };
    Mission& mission = AddMission("Gated");
    EXPECT_TRUE(mission.ArePrerequisitesSatisfied()) << "none";
    for (const Case& c : cases) {
        EXPECT_EQ(c.prerequisite.IsSatisfied(), c.satisfied) << c.text;
        EXPECT_EQ(c.prerequisite.ToString(), c.text);
        // The rows pile up on one mission, so the final check sees satisfied and unsatisfied ones
        // together, and it takes only one of the latter to block it.
        mission.prerequisites.push_back(c.prerequisite);
    }
    EXPECT_FALSE(mission.ArePrerequisitesSatisfied());
}

TEST_F(MissionTest, RelevantRewardsAlongTheSequence)
{
    WonderInfo& tower = Souvenir("Tower");
    Souvenir("Bell");
    Mission& first = AddMission("First");
    Mission& second = AddMission("-Second");
    Mission& third = AddMission("-Third");
    Sequence({&first, &second, &third});
    first.gemReward = 2;
    second.starReward = 3;
    third.moneyReward = 50;
    // Both later missions give the same souvenir and it counts twice: 3 stars from starReward plus
    // 1 + 1 makes 5.
    second.souvenir = &tower;
    third.souvenir = &tower;
    const Mission::Reward reward = first.GetRewardRecursive();
    EXPECT_EQ(reward.gems, 2);
    EXPECT_EQ(reward.stars, 5) << "each souvenir adds a star";
    EXPECT_EQ(reward.coins, 50);
    const MissionMarkupHooks::Reward face = Hook<MissionMarkupHooks>::Get()->GetRewardRecursive(first);
    EXPECT_EQ(face.stars, 5);

    // This item's name leads to the souvenir "Old Mill" once its number is left off. It comes
    // first in the sequence, yet the real souvenir further on beats it.
    first.rewardItem = &Type("Old Mill 2");
    EXPECT_EQ(first.FindMostRelevantWonder(), &tower) << "a souvenir reward anywhere wins at once";
    second.souvenir = third.souvenir = nullptr;
    EXPECT_EQ(first.FindMostRelevantWonder()->name, "Old Mill");
    // The search goes on past the first candidate, so the Lamp on the second mission undoes the
    // "Old Mill" found on the first.
    second.rewardItem = &Type("Lamp");
    EXPECT_EQ(first.FindMostRelevantWonder(), nullptr) << "an item naming no souvenir clears the candidate";
    Item& bell = Make("Lamp");
    bell.Object().SetName("Bell 2");
    third.tasks.push_back(std::make_unique<Task>());
    // The object is of type Lamp but named "Bell 2". Its own name counts, and as it comes last it
    // supplies a candidate again.
    third.tasks.back()->spawnedCollectible = &bell;
    EXPECT_EQ(first.FindMostRelevantWonder()->name, "Bell") << "a spawned object's name";

    EXPECT_EQ(second.FindMostRelevantReward(), &Type("Lamp"));
    EXPECT_EQ(first.FindMostRelevantPiece(), &Type("Old Mill 2"));
    // Starting from the second mission, the first one's piece is out of reach, and the Lamp is not
    // a piece. Giving a task further on an item type that is one changes the answer.
    EXPECT_EQ(second.FindMostRelevantPiece(), nullptr);
    third.tasks.back()->itemType = &Type("Old Mill 3");
    EXPECT_EQ(second.FindMostRelevantPiece(), &Type("Old Mill 3"));
}

TEST_F(MissionTest, SuitableCities)
{
    // Harbour - Fort - Inn - Bay, Inn - Mark (tagged), Fort - Gate (locked); Isle and Far stand alone.
    game::City& inn = AddCity("Inn", open);
    game::City& bay = AddCity("Bay", open);
    game::City& mark = AddCity("Mark", open);
    game::City& gate = AddCity("Gate", &MakeRegion("Closed", false));
    AddCity("Isle", open);
    Region& far = MakeRegion("Far", true);
    AddCity("FarCity", &far);
    Connect(*here, *there);
    Connect(*there, inn);
    Connect(inn, bay);
    Connect(inn, mark);
    Connect(*there, gate);
    mark.tagged = true;
    struct Case {
        int min;
        int max;
        const Region* region;
        bool untagged;
        bool backup;
        std::set<std::string> found;
    };
    const Region* closed = gate.region;
    // Steps from Harbour are Fort 1, Inn 2, Bay and Mark 3. A range of 0 to 0 does not return
    // Harbour itself. Nothing lies 5 to 9 steps away, so only the backup flag yields a city there,
    // and it is FarCity, not Isle. A locked region gives nothing even with backup, although Gate
    // is just two steps off.
    const Case cases[] = {
        {1, 1, nullptr, false, false, {"Fort"}},
        {0, 0, nullptr, false, false, {}},
        {3, 3, nullptr, false, false, {"Bay", "Mark"}},
        {3, 3, nullptr, true, false, {"Bay"}},
        {5, 9, nullptr, false, true, {"FarCity"}},
        {5, 9, nullptr, false, false, {}},
        {1, 9, &far, false, true, {"FarCity"}},
        {1, 9, closed, false, true, {}},
    };
    for (const Case& c : cases) {
        // More than one city can qualify, as Bay and Mark do, so each row is drawn eight times and
        // the result is checked against a set.
        for (int draw = 0; draw < 8; ++draw) {
            engine::Log::Capture log;
            game::City* city = Mission::FindSuitableCity(*here, c.min, c.max, c.region, c.untagged, c.backup);
            const std::string name = city ? city->Object().Name() : "";
            EXPECT_TRUE(c.found.empty() ? !city : c.found.contains(name)) << c.min << "-" << c.max << ": " << name;
            const bool inRange = city && here->CountStepsTo(*city) >= c.min && here->CountStepsTo(*city) <= c.max;
            // The error is logged whenever the range was not met, so a city supplied by the backup
            // comes with the error too.
            EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Did not find suitable city from start city in 'Harbour'"), !inRange);
        }
    }

    Walker(Character("Sleeper"), &bay);
    bay.parkedNPCs.push_back(NPCController::FindNPCByName("Sleeper"));
    // Mark is ruled out by its tag and Bay by the sleeper, which leaves no city at three steps.
    EXPECT_EQ(Mission::FindSuitableCity(*here, 3, 3, nullptr, true, false), nullptr) << "a city with parked characters";
}

TEST_F(MissionTest, PickupCityCountsFromTheFirstTasksCity)
{
    game::City& inn = AddCity("Inn", open);
    Connect(*here, *there);
    Connect(*there, inn);
    Mission& mission = AddMission("Errand");
    EXPECT_EQ(mission.FindSuitablePickupCity(1, 1, nullptr, false), nullptr) << "no tasks";
    mission.tasks.push_back(Task::Create("Fort", mission));
    // The cities lie in a row: Harbour, Fort, Inn. One step from Fort are Harbour and Inn, and the
    // player's own city is passed over.
    EXPECT_EQ(mission.FindSuitablePickupCity(1, 1, nullptr, false), &inn) << "Harbour is the player's";
    mission.tasks.front() = Task::Create("Inn=Lamp", mission);
    // Counting now starts at Inn, whose only neighbour is Fort.
    EXPECT_EQ(mission.FindSuitablePickupCity(1, 1, nullptr, false), there);
    mission.tasks.front() = Task::Create("nospawn=Lamp", mission);
    // A nospawn task names no city, so there is nothing to count from, just as with no tasks.
    EXPECT_EQ(mission.FindSuitablePickupCity(1, 1, nullptr, false), nullptr);
}

TEST_F(MissionTest, AnItemCompletesAMissionOnlyWhenEveryOtherTaskIsMet)
{
    ItemTaskHooks& tasks = *Hook<ItemTaskHooks>::Get();
    Mission& mission = AddMission("Errand");
    mission.tasks.push_back(Task::Create("Fort=Lamp", mission));
    mission.tasks.push_back(Task::Create("Fort=Lamp", mission));
    mission.tasks.push_back(Task::Create("Fort", mission));
    Task& first = *mission.tasks[0];
    Task& second = *mission.tasks[1];
    EXPECT_EQ(tasks.FindOpenTask(mission, Type("Lamp")), &first);
    // Delivered tasks are skipped, so the same item type now leads to the next task that asks for
    // it.
    first.delivered = true;
    EXPECT_EQ(tasks.FindOpenTask(mission, Type("Lamp")), &second);
    EXPECT_EQ(tasks.FindOpenTask(mission, Type("Cap")), nullptr);

    EXPECT_FALSE(tasks.CompletesWith(mission, second)) << "Fort is not reached";
    // The first task is delivered and the second is the one being asked about, so reaching Fort
    // settles the last one left. The second itself need not be met yet.
    GameState::currentCity = there;
    EXPECT_TRUE(tasks.CompletesWith(mission, second));
    mission.dont_complete = true;
    EXPECT_FALSE(tasks.CompletesWith(mission, second));
}

TEST_F(MissionTest, CancellingTakesTheTasksObjectsAway)
{
    Mission& mission = AddMission("Errand");
    Task& task = *mission.tasks.emplace_back(Task::Create("Fort=Lamp", mission));
    Item& lamp = Make("Lamp");
    lamp.Object().SetActive(true);
    Follow(lamp);
    task.spawnedCollectible = &lamp;
    // Confirms that the following lamp meets the task before the cancel, so the checks below see
    // something being undone.
    ASSERT_TRUE(task.IsSatisfied());
    task.found = task.pickedup = true;
    GameState::activeMissions.Insert(&mission);
    mission.in_progress = mission.available = mission.accepted = true;
    mission.CancelInstantly();
    EXPECT_EQ(lamp.reservedBy, nullptr);
    EXPECT_FALSE(task.reservation || task.spawnedCollectible || task.found || task.pickedup);
    EXPECT_FALSE(mission.IsActive() || mission.in_progress || mission.available || mission.accepted);
    // The flags and the reservation are cleared at once, but the lamp's removal from the item list
    // is checked only after playing out.
    PlayOut();
    EXPECT_TRUE(std::ranges::find(GameState::items, &lamp) == GameState::items.end());
}
