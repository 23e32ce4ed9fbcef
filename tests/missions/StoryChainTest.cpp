/*
 * Takes story chains through reserving, moving, spawning, saving and loading, and checks which
 * cities, characters and items they hold. The static lists of SuperMission are shared by all
 * chains, so the tables that build new chains in each row reset them first. Where a test reserves
 * by hand, it calls RefreshInvolvements before RefreshReservations. The later tests enter through
 * the spawning, unlock and load calls instead and read the outcome from the missions' available
 * flags and the same lists.
 */
#include "ChainFixture.h"

#include "missions/Act.h"
#include "missions/ActionSequence.h"
#include "missions/MissionSave.h"

#include "characters/ItemController.h"
#include "characters/ItemType.h"

#include "core/SaveFile.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <vector>

using namespace game;

namespace {

// Copies in the set's own iteration order, so the comparisons below check the order as well as the
// content.
template <class T>
std::vector<T> Members(const OrderedSet<T>& set)
{
    return {set.begin(), set.end()};
}

class StoryChainTest : public ChainFixture {
protected:
    // With the fixture's cities this gives a road from Fort to Mill (800) and on to Pier (900).
    // Mill is the city the chains compete for.
    StoryChainTest()
    {
        mill = &AddCity("Mill", open);
        pier = &AddCity("Pier", open);
        Link(*there, *mill, 800);
        Link(*mill, *pier, 900);
    }

    // A chain picked up at Fort whose subtask fetches the cap from Mill, with a helper's follow-up.
    SuperMission& FetchChain(const std::string& title, bool adjustable = false)
    {
        // Mill and the cap are the same for each title while the characters differ, so two chains
        // built here collide on the city and the item but not on their givers.
        Mission& start = Offer(title, there);
        AddTask(start, mill, &Type("Cap"), adjustable);
        Mission& next = Offer(title + " 2", there);
        return StoryChain(title, {&start, &next});
    }

    City* mill = nullptr;
    City* pier = nullptr;
};

} // namespace

TEST_F(StoryChainTest, ReservationsTakeTheWholeChainOnlyWhereItsPickupRegionIsOpen)
{
    struct Case {
        bool unlocked;
        std::vector<std::string> cities;
        size_t characters;
        size_t items;
    };
    // Open, the chain holds Fort, Mill, both characters and the cap. Locked, it keeps the pickup
    // city and one character, and Mill and the cap stay free for others.
    const Case cases[] = {{true, {"Fort", "Mill"}, 2, 1}, {false, {"Fort"}, 1, 0}};
    // One chain serves both rows, so the locked row also proves that a refresh gives back what the
    // open row had reserved. Building a new chain in each row would lose that check.
    SuperMission& chain = FetchChain("Mill run");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked ? "open" : "locked");
        open->unlocked = c.unlocked;
        chain.RefreshInvolvements();
        chain.RefreshReservations();
        std::vector<std::string> cities;
        for (City* city : chain.reservedCities)
            cities.push_back(city->Name());
        EXPECT_EQ(cities, c.cities);
        EXPECT_EQ(chain.reservedNPCs.Size(), c.characters);
        EXPECT_EQ(chain.reservedItems.Size(), c.items);
        EXPECT_EQ(SuperMission::IsCityReserved(mill), c.unlocked);
        EXPECT_EQ(SuperMission::IsItemReserved(&Type("Cap")), c.unlocked);
    }
    chain.RemoveReservations();
    EXPECT_EQ(SuperMission::allCurrentlyReservedCities.Count(), 0);
    EXPECT_TRUE(SuperMission::allCurrentlyReservedNPCs.Empty());
    EXPECT_TRUE(SuperMission::allCurrentlyReservedItems.Empty());
}

TEST_F(StoryChainTest, ReleasingAChainLeavesTheOtherChainsOnASharedCity)
{
    SuperMission& first = FetchChain("Mill run");
    SuperMission& second = FetchChain("Mill walk");
    // The capture has to stand before the loop, because the message is written while the second
    // chain reserves.
    engine::Log::Capture log;
    for (SuperMission* chain : {&first, &second}) {
        chain->RefreshInvolvements();
        chain->RefreshReservations();
    }
    EXPECT_TRUE(log.Contains("Internal error: Supermission 'Mill walk' reserves already reserved item 'Cap'"));
    ASSERT_NE(SuperMission::allCurrentlyReservedCities.Find(mill), nullptr);
    // Two chains may hold one city, and its holders are listed in the order they reserved. A cap
    // taken twice is logged as an error instead.
    EXPECT_EQ(*SuperMission::allCurrentlyReservedCities.Find(mill), (std::vector<SuperMission*> {&first, &second}));

    first.RemoveReservations();
    EXPECT_EQ(*SuperMission::allCurrentlyReservedCities.Find(mill), (std::vector<SuperMission*> {&second}));
    EXPECT_TRUE(second.reservedCities.Contains(mill));
    EXPECT_TRUE(SuperMission::IsNPCReserved(second.startMission->npcInfo));
    EXPECT_FALSE(SuperMission::IsNPCReserved(first.startMission->npcInfo));
}

TEST_F(StoryChainTest, InvolvementFollowsSpawnedMissionsAndEndsOnACycle)
{
    Mission& start = Offer("Loop", there);
    Mission& side = Offer("Side", nullptr);
    // Loop's script spawns Side and Side's script spawns Loop, so following the spawns leads back
    // to the start. The refresh must stop there instead of going round.
    AddTask(side, pier, nullptr, true);
    // Parse takes no mission, so the owner is set before each of the two calls.
    Act::currentMission = &start;
    start.actionsOnAccept = ActionSequence::Parse("<SPAWN_MISSION: Side>===<SPAWN_ITEM: Lamp, Mill>", Act::Response::OK, 0);
    Act::currentMission = &side;
    side.actionsOnApproach = ActionSequence::Parse("<SPAWN_MISSION: Loop>", Act::Response::OK, 0);
    SuperMission& chain = StoryChain("Loop", {&start});

    chain.RefreshInvolvements();
    // Fort is the start's pickup, Pier is Side's subtask and Mill is where the lamp appears. Pier
    // comes before Mill because SPAWN_MISSION stands before SPAWN_ITEM in the script. Side has no
    // pickup city and adds none.
    EXPECT_EQ(Members(chain.involvedCities), (std::vector<City*> {there, pier, mill}));
    EXPECT_EQ(Members(chain.involvedItems), (std::vector<ItemType*> {&Type("Lamp")}));
    EXPECT_TRUE(chain.adjustable) << "the spawned mission's adjustable subtask counts";
    EXPECT_EQ(Members(chain.adjustables), (std::vector<City*> {pier}));

    // Side is not a member of the chain and is reached only through the start's script, so Pier
    // and Mill disappear together with Fort.
    start.completed = true;
    chain.RefreshInvolvements();
    EXPECT_TRUE(chain.involvedCities.Empty()) << "a completed mission adds nothing";
}

TEST_F(StoryChainTest, AnOverlappingCityMovesToTheFirstFreeNearNeighbourOrTheChainWaits)
{
    struct Case {
        const char* name;
        int km;
        bool neighbourLocked;
        bool neighbourReserved;
        bool adjustable;
        bool spawns;
        const char* movedTo;
    };
    // The first row moves the subtask to Lake, and each later row changes one condition of it and
    // fails. The distances 1500 and 2500 lie on either side of what counts as near. Mill is
    // already held by Holder in all rows, so without a move the chain has to wait.
    const Case cases[] = {
        {"near free neighbour", 1500, false, false, true, true, "Lake"},
        {"neighbour too far", 2500, false, false, true, false, nullptr},
        {"neighbour in a locked region", 1500, true, false, true, false, nullptr},
        {"neighbour reserved", 1500, false, true, true, false, nullptr},
        {"city not adjustable", 1500, false, false, false, false, nullptr},
    };
    Region& closed = MakeRegion("Closed", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SuperMission::Reset();
        City& lake = AddCity("Lake", c.neighbourLocked ? &closed : open);
        Link(*mill, lake, c.km);
        SuperMission& holder = FetchChain("Holder");
        holder.RefreshInvolvements();
        holder.RefreshReservations();
        // Lake is entered under Holder by hand, as no mission of Holder leads there.
        if (c.neighbourReserved)
            SuperMission::allCurrentlyReservedCities.Add(&lake, &holder);
        Mission& start = Offer("Needs mill", pier);
        AddTask(start, mill, nullptr, c.adjustable);
        SuperMission& chain = StoryChain("Needs mill", {&start});

        // The call does more than answer: on success it has already changed the subtask's spawn
        // city, which the next line reads.
        EXPECT_EQ(chain.CanSpawnWithoutOverlap(true), c.spawns);
        EXPECT_EQ(start.tasks[0]->spawnCity->Name(), c.movedTo ? c.movedTo : "Mill");
        EXPECT_EQ(chain.HasAdjustments(), c.movedTo != nullptr);
        // Also called where nothing was moved, and Mill must be the city after it either way.
        chain.ResetAdjustments();
        EXPECT_EQ(start.tasks[0]->spawnCity, mill);
        // Mill outlives the row and keeps its roads. Left in place, the near Lake of the first row
        // would still be a way out in the 2500 row.
        mill->connections.pop_back();
    }
}

TEST_F(StoryChainTest, SavedAdjustmentsAreAppliedAgainAtLoad)
{
    City& lake = AddCity("Lake", open);
    Link(*mill, lake, 1000);
    SuperMission& holder = FetchChain("Holder");
    holder.RefreshInvolvements();
    holder.RefreshReservations();
    Mission& start = Offer("Needs mill", pier);
    AddTask(start, mill, nullptr, true);
    SuperMission& chain = StoryChain("Needs mill", {&start});
    ASSERT_TRUE(chain.CanSpawnWithoutOverlap(true));
    ASSERT_EQ(start.tasks[0]->spawnCity, &lake);
    // Available, shown and carried by its walker: the offer is put on the globe by hand before it
    // is saved.
    start.available = true;
    start.npc.Get()->Object().SetActive(true);
    start.npc.Get()->currentMission = &start;

    SaveFile store;
    MissionSave::WriteStoryMissions(store);
    // Puts Mill back, so the Lake found after reading can only have come from the store.
    chain.ResetAdjustments();
    GameState_Load::Context context;
    MissionSave::ReadStoryMissions(store, context);
    EXPECT_EQ(start.tasks[0]->spawnCity, &lake);
    ASSERT_EQ(chain.adjustments.size(), 1u);
    // The pair runs from the original city to its replacement.
    EXPECT_EQ(chain.adjustments[0], (std::pair<City*, City*> {mill, &lake}));
}

TEST_F(StoryChainTest, TheNextStartMissionHasTheLowestLevelAndTheEarliestChainOnTies)
{
    struct Case {
        const char* name;
        int firstLevel;
        int secondLevel;
        bool firstHeldElsewhere;
        const char* chosen;
    };
    // First is added before Second in each row, which decides the tie at 2 and 2. The last row
    // repeats levels 1 and 3 with First's character taken, to show that a held character rules a
    // chain out even at the lowest level.
    const Case cases[] = {
        {"lower level later", 3, 1, false, "Second"},
        {"equal levels", 2, 2, false, "First"},
        {"lower level first", 1, 3, false, "First"},
        {"first's character held by another chain", 1, 3, true, "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SuperMission::Reset();
        Mission& first = Offer("First", mill, c.firstLevel);
        Mission& second = Offer("Second", pier, c.secondLevel);
        StoryChain("First", {&first});
        StoryChain("Second", {&second});
        // Goes into the shared list but not into First's own set, which makes it look like another
        // chain's reservation.
        if (c.firstHeldElsewhere)
            SuperMission::allCurrentlyReservedNPCs.Insert(first.npcInfo);
        const Mission* chosen = SuperMission::GetNextMissionToSpawn(*open, true);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->title, c.chosen);
    }
}

TEST_F(StoryChainTest, AChainAtThePlayersCityStartsOnlyWhenAdjustable)
{
    for (const bool adjustable : {false, true}) {
        SCOPED_TRACE(adjustable ? "adjustable" : "fixed");
        SuperMission::Reset();
        Mission& start = Offer("At home", here);
        AddTask(start, mill, nullptr, adjustable);
        StoryChain("At home", {&start});
        // This is the only chain in the row, so when it is fixed there is nothing else to choose
        // and the result is null.
        EXPECT_EQ(SuperMission::GetNextMissionToSpawn(*open, true), adjustable ? &start : nullptr);
    }
}

TEST_F(StoryChainTest, RegionsFillUpToTheirQuotaWithTaxiQuestsOnlyWhereNoneStood)
{
    struct Case {
        const char* name;
        int chains;
        bool taxiStanding;
        bool autoGenerate;
        int chainsSpawned;
        int taxisAfter;
    };
    // The quota is 2. Three ready chains give two new ones, and the taxi already standing does not
    // take a place from them, so the region ends with three missions. One ready chain leaves one
    // place, which a taxi fills. With a taxi standing and no chain, no second taxi is made
    // although a place is free.
    const Case cases[] = {
        {"chains ready, a taxi stands", 3, true, true, 2, 1},
        {"no chain, no taxi", 0, false, true, 0, 2},
        {"no chain, a taxi stands", 0, true, true, 0, 1},
        {"no chain, taxis not wanted", 0, false, false, 0, 0},
        {"one chain, then taxis", 1, false, true, 1, 1},
    };
    std::vector<City*> towns;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"})
        towns.push_back(&AddCity(name, open));
    // The towns lie in a line from Pier, 500 apart, so Delta is 2000 from Pier by road.
    Link(*pier, *towns[0], 500);
    for (size_t i = 1; i < towns.size(); ++i)
        Link(*towns[i - 1], *towns[i], 500);
    open->preferredCharacterCount = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SuperMission::Reset();
        // The chains are dropped just before this because they hold plain pointers to the missions
        // destroyed here. What is left of a row would otherwise be counted in the next one.
        MissionController::missions.clear();
        GeneratedMission::Reset();
        for (const auto& info : NPCController::listInfos)
            info->missions.clear();
        for (City* city : CityController::listCities)
            city->collectible = nullptr;
        // Taxi pickups are chosen far from what stands on the globe.
        there->collectible = avatar;
        // Two tourists, because the row with no chain and no taxi expects two taxis at once.
        NPCInfo& tourist = Tourist(std::string("Tourist of ") + c.name);
        Tourist(std::string("Other tourist of ") + c.name);
        // The standing taxi waits at Delta, while up to three chains start at Alpha, Beta and
        // Gamma, so they never share a pickup city.
        if (c.taxiStanding)
            GeneratedMission::CreateTaxiQuest(tourist, *towns[3], nullptr)->available = true;
        for (int k = 0; k < c.chains; ++k) {
            Mission& start = Offer(std::string(c.name) + " chain " + std::to_string(k), towns[size_t(k)]);
            StoryChain(start.title, {&start});
        }
        SuperMission::SpawnNewMissionsMaybe(c.autoGenerate);
        int chainsAvailable = 0;
        int taxis = 0;
        for (const auto& mission : MissionController::missions)
            if (mission->available)
                ++(mission->IsGenerated() ? taxis : chainsAvailable);
        EXPECT_EQ(chainsAvailable, c.chainsSpawned);
        EXPECT_EQ(taxis, c.taxisAfter);
        int counted = 0;
        // The return value counts chains and taxis together, and the argument receives the taxis
        // alone. The last row gives 2 and 1.
        EXPECT_EQ(open->GetCurrentMissionCount(counted), chainsAvailable + taxis);
        EXPECT_EQ(counted, taxis);
    }
}

TEST_F(StoryChainTest, AfterAnUnlockAChainThatLostItsCharacterLeavesTheGlobeUnlessStarted)
{
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "started" : "waiting");
        SuperMission::Reset();
        SuperMission& chain = FetchChain(started ? "Started" : "Waiting");
        Mission& start = *chain.startMission;
        start.available = true;
        start.in_progress = started;
        NPC& walker = *start.npc.Get();
        walker.Object().SetActive(true);
        walker.currentMission = &start;
        chain.RefreshInvolvements();
        // The follow-up's character is taken, not the start's. Only the involvements were
        // refreshed before, so the chain itself has not reserved this character and finds it held
        // by someone else.
        SuperMission::allCurrentlyReservedNPCs.Insert(chain.missions[1]->npcInfo);

        SuperMission::CheckAllCompletabilities();
        // A waiting offer is withdrawn and its walker no longer stands there with it. One in
        // progress stays in spite of the loss, so the player keeps the mission.
        EXPECT_EQ(start.available, started);
        EXPECT_EQ(walker.Object().ActiveInHierarchy() && walker.currentMission == &start, started);
        EXPECT_EQ(chain.reservedCities.Contains(there), started) << "a kept chain refreshes its reservations";
    }
}

TEST_F(StoryChainTest, TheLoadGivesACityToTheFirstChainAndSendsALaterWaitingOneAway)
{
    SuperMission& first = FetchChain("First");
    SuperMission& second = FetchChain("Second");
    // Neither involvements nor reservations are refreshed here, so RestoreReservations has to work
    // from the available flags and the walkers' missions.
    for (SuperMission* chain : {&first, &second}) {
        chain->startMission->available = true;
        chain->startMission->npc.Get()->currentMission = chain->startMission;
    }
    SuperMission::RestoreReservations();
    EXPECT_TRUE(first.reservedCities.Contains(mill));
    // The second chain holds nothing at all, not even its pickup city Fort: it is sent away whole
    // and keeps no part of its claim.
    EXPECT_TRUE(second.reservedCities.Empty());
    EXPECT_FALSE(second.startMission->available) << "it may come back when Mill is free";
}
