/*
 * Follows generated taxi quests from the choice of tourist and pickup through destination, fare
 * and dialogue to saving and loading. CreateTaxiQuest sets up a quest, often without a
 * destination; the approach or SetDestination supplies one, and with it the dialogue. Recently
 * used cities and tourists are remembered in static sets that steer later choices, so the order of
 * calls within a test matters. The towns form one straight line, which makes the number of steps
 * between two of them easy to count.
 */
#include "ChainFixture.h"

#include "missions/MissionSave.h"

#include "core/SaveFile.h"

#include "engine/base/Log.h"
#include "engine/platform/Localization.h"

#include <string>
#include <vector>

using namespace game;

namespace {

// Fort (occupied) and a line of towns running away from it, all in the open region.
class TaxiQuestTest : public ChainFixture {
protected:
    TaxiQuestTest()
    {
        City* previous = there;
        // Each town is linked to the one before, so towns[0] is Town 1 and towns[n] lies n steps
        // from it.
        for (int k = 1; k <= 12; ++k) {
            City& town = AddCity("Town " + std::to_string(k), open);
            Link(*previous, town, 100);
            towns.push_back(&town);
            previous = &town;
        }
        // An occupied city is no candidate for a pickup, which leaves the choice to the towns.
        there->collectible = avatar;
        // The "===" splits a text into separate script lines, and {0} and {1} are filled in when
        // the dialogue is built. Town 3 is the one town with a German name, so the language test
        // travels there.
        engine::Localization::Load({{"key", "en", "de"},
            {"tourist_approach", "Hi!===I am {0}. To {1}?", "Hallo!===Ich bin {0}. Nach {1}?"},
            {"tourist_decline", "Pity.", "Schade."}, {"tourist_accept_1", "Off to {0}.", "Auf nach {0}."},
            {"tourist_accept_2", "The rules.===Go to {0}.", "Die Regeln.===Nach {0}."},
            {"tourist_complete", "Here is {0}!", "Hier ist {0}!"}, {"Town 3", "Town 3", "Stadt 3"}});
    }
    // The loaded texts are global and would otherwise remain for the tests that follow.
    ~TaxiQuestTest() override { engine::Localization::Reset(); }

    // A taxi quest of a new tourist, put on the globe at the pickup city.
    Mission& Spawned(const std::string& tourist, City& pickup)
    {
        Mission& mission = *GeneratedMission::CreateTaxiQuest(Tourist(tourist), pickup, nullptr);
        EXPECT_TRUE(MissionController::SpawnMission(mission));
        return mission;
    }

    // Collects the spoken text, the second parameter of each action. The script must exist, so
    // call it only for a quest that has a destination.
    static std::vector<std::string> Lines(const ActionSequence* script)
    {
        std::vector<std::string> lines;
        for (const auto& action : script->actions)
            lines.push_back(action->listParams[1]);
        return lines;
    }

    std::vector<City*> towns;
};

} // namespace

TEST_F(TaxiQuestTest, TheTripGrowsWithTheUnlockedRegions)
{
    // Entry n - 1 belongs to n unlocked regions: for n = 4 the range is 3 to 4 steps, for n = 25
    // it is 7 to 9.
    const int fewest[] = {2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 7, 7};
    const int most[] = {3, 3, 4, 4, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9};
    for (int n = 1; n <= 25; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GeneratedMission::StepRange(n), (std::pair<int, int> {fewest[n - 1], most[n - 1]}));
    }
}

TEST_F(TaxiQuestTest, TheApproachPicksADestinationInRangeAndItsFare)
{
    struct Case {
        int unlockedRegions;
        int fewest;
        int most;
    };
    // The rows must stay in rising order, because the loop below can add regions but not remove
    // them.
    for (const Case c : {Case {1, 2, 3}, Case {25, 7, 9}}) {
        SCOPED_TRACE(c.unlockedRegions);
        while (int(RegionController::regions.size()) < c.unlockedRegions)
            ListedRegion("Extra", true);
        // Several tourists per row sample the choice, which may land anywhere within the range.
        for (int run = 0; run < 5; ++run) {
            Mission& taxi = Spawned("Tourist " + std::to_string(c.unlockedRegions) + "-" + std::to_string(run), *towns[0]);
            taxi.OnApproach();
            City* destination = taxi.tasks.front()->destinationCity;
            ASSERT_NE(destination, nullptr);
            const int steps = towns[0]->CountStepsTo(*destination);
            EXPECT_GE(steps, c.fewest);
            EXPECT_LE(steps, c.most);
            // Two steps pay 100 and nine pay 275.
            EXPECT_EQ(taxi.moneyReward, 50 + 25 * steps);
            EXPECT_TRUE(GeneratedMission::last_cities.Contains(destination));
            EXPECT_TRUE(GeneratedMission::last_npcs.Contains(taxi.npcInfo));
            // Frees the pickup city, or the next tourist could not be put there.
            taxi.npc.Get()->DisappearInAPoof(true, true);
            towns[0]->collectible = nullptr;
            towns[0]->parkedNPCs.clear();
        }
    }
}

// Breaks one condition after the other: first the tourist stands in another town, then it is
// inactive. Both times the approach must log an error and choose nothing. The fare stays at 50 +
// 25 * 1 = 75.
TEST_F(TaxiQuestTest, AnApproachAwayFromThePickupLeavesTheQuestAsItWas)
{
    Mission& taxi = Spawned("Tourist", *towns[0]);
    taxi.npc.Get()->current_city = towns[1];
    engine::Log::Capture log;
    taxi.OnApproach();
    EXPECT_TRUE(log.Contains("Generated mission error: npc is not standing in pickup-city"));
    taxi.npc.Get()->Object().SetActive(false);
    taxi.OnApproach();
    EXPECT_TRUE(log.Contains("Generated mission error: npc is null or not active"));
    EXPECT_EQ(taxi.tasks.front()->destinationCity, nullptr);
    EXPECT_EQ(taxi.moneyReward, 75) << "the fare of one step until a destination is chosen";
}

TEST_F(TaxiQuestTest, ThePickupIsTheFarthestFreeCityForgettingRecentOnesWhenAllWereUsed)
{
    // Occupies ten of the twelve towns, leaving Town 11 and Town 12 free. Adding 2 on the left
    // avoids subtracting from an unsigned size.
    for (size_t k = 0; k + 2 < towns.size(); ++k)
        towns[k]->collectible = avatar;
    City* far = towns.back();
    City* near = towns[towns.size() - 2];
    EXPECT_EQ(GeneratedMission::FindRandomCity(*open), far);
    GeneratedMission::last_cities.Insert(far);
    EXPECT_EQ(GeneratedMission::FindRandomCity(*open), near);
    GeneratedMission::last_cities.Insert(near);
    EXPECT_EQ(GeneratedMission::FindRandomCity(*open), far) << "the memory is cleared and the search repeated";
    // The search clears the memory without entering its own result; recording the pickup is left
    // to CreateTaxiQuest.
    EXPECT_TRUE(GeneratedMission::last_cities.Empty());
    SuperMission::allCurrentlyReservedCities.Add(far, nullptr);
    EXPECT_EQ(GeneratedMission::FindRandomCity(*open), near) << "a chain's city is never a pickup";
}

TEST_F(TaxiQuestTest, TheFirstFreshTouristComesFirstAndUsedOnesOnlyWhenAllWereUsed)
{
    NPCInfo& first = Tourist("Tourist A");
    NPCInfo& second = Tourist("Tourist B");
    Character("Not a tourist");
    EXPECT_EQ(GeneratedMission::FindRandomNPC(), &first);
    GeneratedMission::last_npcs.Insert(&first);
    EXPECT_EQ(GeneratedMission::FindRandomNPC(), &second);
    GeneratedMission::last_npcs.Insert(&second);
    // Both tourists are used by now, so the memory is cleared and either may be drawn. The test
    // therefore accepts both.
    NPCInfo* drawn = GeneratedMission::FindRandomNPC();
    EXPECT_TRUE(drawn == &first || drawn == &second);
    EXPECT_TRUE(GeneratedMission::last_npcs.Empty());
    // Active walkers rule a tourist out even though the memory is empty, so nothing is left to
    // return.
    NPCController::FindNPCByInfo(first)->Object().SetActive(true);
    NPCController::FindNPCByInfo(second)->Object().SetActive(true);
    EXPECT_EQ(GeneratedMission::FindRandomNPC(), nullptr) << "tourists on the globe are busy";
}

TEST_F(TaxiQuestTest, ATouristReusesItsOneQuestForEveryTrip)
{
    NPCInfo& tourist = Tourist("Tourist");
    Mission* trip = GeneratedMission::CreateTaxiQuest(tourist, *towns[0], towns[3]);
    // Marks the first trip as finished, so the second call has old state to reset. The mission
    // count is taken after the first creation and must not grow.
    trip->available = true;
    trip->completed = true;
    const size_t missions = MissionController::missions.size();
    Mission* again = GeneratedMission::CreateTaxiQuest(tourist, *towns[5], nullptr);
    EXPECT_EQ(again, trip);
    EXPECT_EQ(MissionController::missions.size(), missions);
    EXPECT_EQ(tourist.missions, (std::vector<Mission*> {trip}));
    EXPECT_FALSE(again->completed);
    EXPECT_EQ(again->pickupCity, towns[5]);
    EXPECT_EQ(again->region, open);
    ASSERT_EQ(again->tasks.size(), 1u);
    EXPECT_EQ(again->tasks.front()->destinationCity, nullptr);
    EXPECT_EQ(again->type, Mission::Type::TAXI_GENERATED);
    EXPECT_TRUE(GeneratedMission::last_cities.Contains(towns[5]));
}

TEST_F(TaxiQuestTest, TheDialogueNamesTheTouristTheDestinationAndTheRulesOnce)
{
    struct Case {
        const char* name;
        const char* announced;
    };
    // A name that begins with "Tourist " and goes on, in any case, is announced as "A tourist";
    // "Tourist" alone and other names are kept.
    const Case cases[] = {
        {"Tourist 7", "[008000]A tourist[-]"},
        {"TOURIST b", "[008000]A tourist[-]"},
        {"Tourist", "[008000]Tourist[-]"},
        {"Bo", "[008000]Bo[-]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mission& taxi = *GeneratedMission::CreateTaxiQuest(Tourist(c.name), *towns[0], towns[2]);
        EXPECT_EQ(Lines(taxi.actionsOnApproach.get()),
            (std::vector<std::string> {"Hi!", std::string("I am ") + c.announced + ". To [008000]Town 3[-]?"}));
        EXPECT_EQ(taxi.actionsOnApproach->actions.back()->response, Act::Response::YES_CANCEL);
        EXPECT_EQ(taxi.actionsOnApproach->actions.back()->id, "s0a1");
    }
}

// The first quest gets the long text with the rules. OnAccept records that they were shown, but
// the script is already built, so SetDestination has to run again before the short text appears.
// The ids s3a0 and s2a0 tell the two texts apart.
TEST_F(TaxiQuestTest, TheRulesAreToldOnceAndALanguageSwitchRewritesTheDialogue)
{
    Mission& taxi = *GeneratedMission::CreateTaxiQuest(Tourist("Tourist"), *towns[0], towns[2]);
    EXPECT_EQ(Lines(taxi.actionsOnAccept.get()), (std::vector<std::string> {"The rules.", "Go to [008000]Town 3[-]."}));
    EXPECT_EQ(taxi.actionsOnAccept->actions.front()->id, "s3a0");
    taxi.OnAccept();
    EXPECT_TRUE(GeneratedMission::hasShownRules);
    GeneratedMission::SetDestination(taxi, *towns[2]);
    EXPECT_EQ(Lines(taxi.actionsOnAccept.get()), (std::vector<std::string> {"Off to [008000]Town 3[-]."}));
    EXPECT_EQ(taxi.actionsOnAccept->actions.front()->id, "s2a0");

    Mission& waiting = *GeneratedMission::CreateTaxiQuest(Tourist("Tourist 2"), *towns[1], nullptr);
    // The first call switches the texts, the second makes the missions rebuild their dialogue from
    // them.
    engine::Localization::SetCurrentLanguage("de");
    MissionController::SetLanguage("de");
    EXPECT_EQ(Lines(taxi.actionsOnComplete.get()), (std::vector<std::string> {"Hier ist [008000]Stadt 3[-]!"}));
    EXPECT_EQ(Lines(taxi.actionsOnDecline.get()), (std::vector<std::string> {"Schade."}));
    EXPECT_EQ(waiting.actionsOnApproach, nullptr) << "a quest without destination has no dialogue yet";
}

TEST_F(TaxiQuestTest, TaxiQuestsOnTheGlobeSurviveASave)
{
    Mission& waiting = Spawned("Tourist W", *towns[0]);
    Mission& riding = Spawned("Tourist R", *towns[4]);
    GeneratedMission::SetDestination(riding, *towns[8]);
    riding.in_progress = true;
    GameState::activeMissions.Insert(&riding);
    // This completed quest was never spawned and must not be written, so the count stays at 2.
    Mission& done = *GeneratedMission::CreateTaxiQuest(Tourist("Tourist D"), *towns[6], nullptr);
    done.completed = true;

    SaveFile store;
    MissionSave::WriteGeneratedQuests(store);
    EXPECT_EQ(store.GetInt("genquest.count"), 2);
    // The fields are tourist, pickup, destination and state; a destination not yet chosen leaves
    // its field empty.
    EXPECT_EQ(store.GetString("genquest1"), "Tourist W,Town 1,,Available");
    EXPECT_EQ(store.GetString("genquest2"), "Tourist R,Town 5,Town 9,Active");

    // Adds three entries that must be skipped: an active one without a destination, an unknown
    // tourist, and one with too few fields. The raised count makes the reader reach them.
    store.SetInt("genquest.count", 5);
    store.SetString("genquest3", "Tourist D,Town 7,,Active");
    store.SetString("genquest4", "Nobody,Town 7,,Available");
    store.SetString("genquest5", "Tourist D,Town 7");
    // Wipes the live state, so the flags checked below can only come from reading the store.
    for (Mission* m : {&waiting, &riding})
        m->ResetState();
    GameState::activeMissions.Clear();
    GameState_Load::Context context;
    MissionSave::ReadGeneratedQuests(store, context);
    // Just the two valid quests are handed on for connection with their walkers, in the order they
    // were saved.
    EXPECT_EQ(context.missionsToConnectWithNPC, (std::vector<Mission*> {&waiting, &riding}));
    EXPECT_TRUE(waiting.available && !waiting.in_progress);
    EXPECT_TRUE(riding.available && riding.in_progress && riding.IsActive());
    EXPECT_EQ(riding.tasks.front()->destinationCity, towns[8]);
    // The store holds no dialogue, so it has to be built again from the destination.
    EXPECT_NE(riding.actionsOnComplete, nullptr);
    EXPECT_FALSE(done.available) << "an active entry without destination is skipped";
}
