/*
 * Checks the achievement table against a small world set up by hand: progress figures, texts,
 * event marks and the round trip through a save. The fixture fills the static lists of cities,
 * regions, items, wonders, characters and missions, and the achievements read their figures back
 * out of those lists. Since the lists and the table are shared static state, the fixture resets
 * them both before it builds and after each test. Tests fetch live entries through Entry() and set
 * their state directly, so a change made there is what the next call under test sees.
 */
#include "core/CoreFixture.h"

#include "progression/Achievement.h"
#include "progression/ProgressionComponents.h"

#include "missions/Mission.h"
#include "missions/SuperMission.h"

#include "characters/ItemController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/AchievementHooks.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/SaveFile.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/platform/Localization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace game;
using C = Achievement::Category;
using S = Achievement::State;

namespace {

// A small world: four cities (two visited, two perfect, one of them without rounds), every region with
// Europe arrived in, items, hats, souvenirs and characters partly acquired and acquirable, two chains
// of which one is done.
class AchievementTable : public CoreFixture {
protected:
    // Reset() comes first because the lists are static and might still hold entries from elsewhere
    // in the test program. The figures chosen here are the numerators of the progress test, so
    // changing one means recalculating the expected fractions there.
    AchievementTable()
    {
        Reset();
        RegisterProgressionComponents();
        for (size_t i = 0; i < Region::Count; ++i) {
            auto& region = engine::SceneObject::Create(std::string(Region::Names[i])).AddComponent<Region>();
            region.idx = int(i);
            // Regions are pushed in index order, so the list can be indexed with the region
            // constants, as the Europe line below does.
            RegionController::regions.push_back(&region);
        }
        RegionController::regions[Region::EUROPE]->arrived = true;
        // The arguments are visits, rounds available, rounds completed and wrong answers. Paris is
        // perfect, with both rounds done and no mistakes. Reef is perfect because it has no rounds
        // at all. Rome finished both rounds but has one wrong answer, and Oslo has finished none,
        // so two of four are perfect.
        AddCity("Paris", 1, 2, 2, {0, 0});
        AddCity("Reef", 0, 0, 0, {});
        AddCity("Rome", 2, 2, 2, {0, 1});
        AddCity("Oslo", 0, 2, 0, {});
        // One plain item of two is acquired. The only hat is acquired but can no longer be had,
        // which gives the "all hats" target a count of zero.
        for (const auto& [wearable, acquired, acquirable] : {std::tuple {false, 1, true}, {false, 0, true}, {true, 1, false}}) {
            auto& type = *ItemController::itemTypes.emplace_back(std::make_unique<ItemType>());
            type.wearable = wearable;
            type.num_acquired = acquired;
            type.canBeAcquired = acquirable;
        }
        for (int i = 0; i < 4; ++i) {
            auto& wonder = *WonderController::listWonderInfo.emplace_back(std::make_unique<WonderInfo>());
            wonder.acquired = i == 0;
            wonder.canBeAcquired = true;
        }
        NPCController::listInfos.emplace_back(std::make_unique<NPCInfo>());
        for (const bool done : {true, false}) {
            auto& mission = *missions.emplace_back(std::make_unique<Mission>());
            mission.completed = done;
            // The chain keeps the address of a mission owned by the fixture. Each mission sits
            // behind its own unique_ptr, so the address stays valid when the vector grows.
            SuperMission::superMissions.emplace_back(std::make_unique<SuperMission>())->startMission = &mission;
        }
        GameState::distTravelled = 2500;
        GameState::numQuestionsAnswered = 50;
        GameState::SetMoney(250000);
        GameState::currentStreak = 3;
        GameState::totalCloudsPuffed = 25;
    }
    // A destructor body runs before the members are destroyed, so the chains are dropped while the
    // missions they point to still exist.
    ~AchievementTable() override { Reset(); }

    static void Reset()
    {
        Achievement::Reset();
        RegionController::Reset();
        CityController::Reset();
        ItemController::itemTypes.clear();
        WonderController::listWonderInfo.clear();
        NPCController::listInfos.clear();
        SuperMission::superMissions.clear();
        GameState::Reset();
        engine::Localization::Reset();
        Utils::SetCulture("");
    }

    // Appends a city to the shared list and returns it. Progress is worked out from that list, so
    // a city added in the middle of a test counts from the next call on.
    static City& AddCity(const std::string& name, int visits, int rounds, int completed, std::vector<int> wrong)
    {
        auto& city = engine::SceneObject::Create(name).AddComponent<City>();
        city.numVisits = visits;
        city.numRoundsAvailable = rounds;
        city.numCompletedRounds = completed;
        city.wrongAnswersInRounds = std::move(wrong);
        CityController::listCities.push_back(&city);
        return city;
    }

    // Finds an entry by category and target together, since one category can have several targets.
    // A missing pair fails the test without stopping it, and the first entry is returned only so
    // that the caller still has a valid reference.
    static Achievement& Entry(C category, int count)
    {
        for (Achievement& a : Achievement::All())
            if (a.category == category && a.count == count)
                return a;
        ADD_FAILURE() << "no entry " << int(category) << "." << count;
        return Achievement::All().front();
    }

    // Owns the missions that the chains in SuperMission::superMissions point to.
    std::vector<std::unique_ptr<Mission>> missions;
};

// Stands in the count field of the "all" entries; their real target comes from GetAllCount().
constexpr int All = Achievement::allCount;

} // namespace

// The 69 entries in table order, each with its own save key and its reward.
TEST_F(AchievementTable, EveryEntryHasItsOwnSaveKeyAndReward)
{
    const auto& table = Achievement::All();
    // An ASSERT, because the fixed indices below would read outside a shorter table.
    ASSERT_EQ(table.size(), 69u);
    std::set<std::string> keys;
    for (const Achievement& a : table) {
        // insert() reports false in its second value when the key is already in the set, which is
        // how a duplicate shows up.
        EXPECT_TRUE(keys.insert(a.GetIDString()).second) << a.GetIDString();
        EXPECT_NE(a.gift.type, Gift::Type::UNKNOWN) << a.GetIDString();
        EXPECT_EQ(a.gift.name, "Reward");
    }
    // A key is "A", the category's number, a dot and the target, with "all" spelled out. Saves are
    // stored under these strings, so renumbering a category or changing a target would cut
    // existing saves off from their entry.
    EXPECT_EQ(table[0].GetIDString(), "A0.10");
    EXPECT_EQ(table[4].GetIDString(), "A0.all");
    EXPECT_EQ(table[65].GetIDString(), "A13.0");
    EXPECT_EQ(table.back().GetIDString(), "A32.1");
    EXPECT_EQ(table[18].gift.count, 10000);
    EXPECT_TRUE(Gift::IsCoins(table[18].gift.type));
    EXPECT_TRUE(Gift::IsGems(table[4].gift.type));
}

// Each category measures its own figure, "all" targets follow what can be had, and a zero "all" count is
// reached by any value above zero while it never divides by zero.
TEST_F(AchievementTable, ProgressFollowsEachCategorysFigure)
{
    // Expected values are figure over target: 2 visited cities give 2 / 10 = 0.2 and 2 / 4 = 0.5,
    // and a streak of 3 gives 3 / 5 = 0.6. Progress is not capped at 1, as 2 perfect cities
    // against a target of 1 read 2. For "all hats", 1 acquired over 0 obtainable would be
    // infinite, and 1 is expected instead.
    const struct {
        C category;
        int count;
        float progress;
    } cases[] = {
        {C::NUM_VISITED_CITIES, 10, 0.2f}, {C::NUM_VISITED_CITIES, All, 0.5f},
        {C::NUM_PERFECT_CITIES, 1, 2}, {C::NUM_PERFECT_CITIES, All, 0.5f},
        {C::NUM_QUESTS_COMPLETED, 10, 0.1f}, {C::NUM_QUESTS_COMPLETED, All, 0.5f},
        {C::NUM_KILOMETERS_TRAVELLED, 10000, 0.25f}, {C::NUM_QUESTIONS_ANSWERED, 100, 0.5f},
        {C::MILLIONAIRE, 1000000, 0.25f}, {C::ZERO_COINS, 0, 0}, {C::LENGTH_OF_STREAK, 5, 0.6f},
        {C::NUM_CLOUDS_POPPED, 100, 0.25f}, {C::LENGTH_OF_LINE, 3, 0},
        {C::NUM_ITEMS_COLLECTED, 10, 0.1f}, {C::NUM_ITEMS_COLLECTED, All, 0.5f},
        {C::NUM_HATS_COLLECTED, 5, 0.2f}, {C::NUM_HATS_COLLECTED, All, 1},
        {C::NUM_WONDERS_COLLECTED, 5, 0.2f}, {C::NUM_WONDERS_COLLECTED, All, 0.25f},
        {C::NUM_CHARACTERS_BEFRIENDED, 10, 0}, {C::NUM_CHARACTERS_BEFRIENDED, All, 0},
        {C::VISIT_EUROPE, 1, 1}, {C::VISIT_ASIA, 1, 0}, {C::OH_DEAR, 1, 0}, {C::SPACE_VIEW, 1, 0},
    };
    for (const auto& c : cases) {
        const float p = Entry(c.category, c.count).GetProgress();
        EXPECT_FALSE(std::isnan(p)) << int(c.category) << "." << c.count;
        EXPECT_NEAR(p, c.progress, 1e-6) << int(c.category) << "." << c.count;
    }
    // "All" counts what can be acquired, so the hat that is owned but no longer obtainable is left
    // out. For cities it is the whole list, visited or not.
    EXPECT_EQ(Entry(C::NUM_HATS_COLLECTED, All).GetAllCount(), 0);
    EXPECT_EQ(Entry(C::NUM_VISITED_CITIES, All).GetAllCount(), 4);

    // This entry is a yes or no rather than a ratio: it read 0 above with 250000 coins and reads 1
    // once the purse is empty.
    GameState::SetMoney(0);
    EXPECT_EQ(Entry(C::ZERO_COINS, 0).GetProgress(), 1);
    // Asia has not been arrived in and read 0 above, so the 1 can come only from the entry's
    // state.
    Entry(C::VISIT_ASIA, 1).state = S::CLAIMED;
    EXPECT_EQ(Entry(C::VISIT_ASIA, 1).GetProgress(), 1) << "any state past progress reads as reached";
}

// The top of the world counts the pole city's visits; without that city it reads 0, said once.
TEST_F(AchievementTable, TopOfTheWorldCountsThePoleCitysVisits)
{
    Achievement& top = Entry(C::TOP_OF_THE_WORLD, 1);
    EXPECT_EQ(top.GetProgress(), 0);
    // The city is recognised by its name. It is added after the first reading, so the earlier miss
    // must not be remembered; one visit against a target of 1 gives 1, whatever its rounds.
    AddCity(std::string(Achievement::NorthPoleCity), 1, 2, 0, {});
    EXPECT_EQ(top.GetProgress(), 1);
}

// Texts: the category's key with the target filled in, thousands separated, "all" localised; the
// kilometre and gold star entries pick their own keys.
TEST_F(AchievementTable, TextsFillTheTargetIntoTheCategorysKey)
{
    // The first row is the header that names the language column; the others pair a key with its
    // text.
    engine::Localization::Load({{"key", "en"}, {"visit_x_cities", "Visit {0} cities"}, {"all", "all"},
        {"travel_x_km", "Travel {0} km"}, {"travel_earth_circumference", "Around the Earth ({0} km)"},
        {"get_a_gold_star", "One gold star"}, {"get_x_gold_stars", "{0} gold stars"}});
    Utils::SetCulture("en");
    EXPECT_EQ(Entry(C::NUM_VISITED_CITIES, 10).GetText(), "Visit 10 cities");
    EXPECT_EQ(Entry(C::NUM_VISITED_CITIES, All).GetText(), "Visit all cities");
    // The thousands comma comes from the culture set above, not from the loaded text.
    EXPECT_EQ(Entry(C::NUM_KILOMETERS_TRAVELLED, 10000).GetText(), "Travel 10,000 km");
    EXPECT_EQ(Entry(C::NUM_KILOMETERS_TRAVELLED, 40000).GetText(), "Around the Earth (40,000 km)");
    EXPECT_EQ(Entry(C::NUM_PERFECT_CITIES, 1).GetText(), "One gold star");
    EXPECT_EQ(Entry(C::NUM_PERFECT_CITIES, 5).GetText(), "5 gold stars");
    EXPECT_EQ(Achievement::GetCategoryStringFormat(C::HAJJ, 1), "");
}

// The streak bar aims at the first streak entry still in progress, 100 when all are reached.
TEST_F(AchievementTable, NextStreakTargetIsTheFirstStreakStillInProgress)
{
    EXPECT_EQ(Achievement::GetNextUnclaimedStreak(), 5);
    // An unlocked entry is passed over just like a claimed one, although its reward is still
    // waiting. With 5 claimed and 10 unlocked, the next target is 20.
    Entry(C::LENGTH_OF_STREAK, 5).state = S::CLAIMED;
    Entry(C::LENGTH_OF_STREAK, 10).state = S::UNLOCKED;
    EXPECT_EQ(Achievement::GetNextUnclaimedStreak(), 20);
    for (Achievement& a : Achievement::All())
        if (a.category == C::LENGTH_OF_STREAK)
            a.state = S::CLAIMED;
    EXPECT_EQ(Achievement::GetNextUnclaimedStreak(), 100);
}

// Events mark the first entry of their category, named as the world and the globe name them; an unknown
// name is a warning and marks nothing.
TEST_F(AchievementTable, EventNamesMarkTheirEntryAccomplished)
{
    AchievementHooks* hooks = Hook<AchievementHooks>::Get();
    ASSERT_NE(hooks, nullptr);
    // The hook takes the category's name as a string, so callers need not know the enum. The third
    // name matches no category and must leave the table alone.
    hooks->MarkAsAccomplished("OH_DEAR");
    hooks->MarkAsAccomplished("SPACE_VIEW");
    hooks->MarkAsAccomplished("NO_SUCH_THING");
    EXPECT_EQ(Entry(C::OH_DEAR, 1).state, S::ACCOMPLISHED);
    EXPECT_EQ(Entry(C::SPACE_VIEW, 1).state, S::ACCOMPLISHED);
    EXPECT_EQ(Entry(C::OH_DEAR, 1).GetProgress(), 1);
    // A repeated event must not pull a claimed entry back to accomplished. This call goes in by
    // category, past the name lookup.
    Entry(C::OH_DEAR, 1).state = S::CLAIMED;
    Achievement::MarkAsAccomplished(C::OH_DEAR);
    EXPECT_EQ(Entry(C::OH_DEAR, 1).state, S::CLAIMED) << "only an entry in progress is marked";
}

// Only unlocked and claimed entries are stored; anything else reads back as in progress, and every entry
// is restored, whatever state it had before the load.
TEST_F(AchievementTable, SaveKeepsUnlockedAndClaimedOnly)
{
    // One entry for each state other than in progress. The last two must leave no key behind at
    // all, which is why HasKey() is checked below and not an empty value.
    Entry(C::NUM_VISITED_CITIES, 10).state = S::UNLOCKED;
    Entry(C::VISIT_EUROPE, 1).state = S::CLAIMED;
    Entry(C::OH_DEAR, 1).state = S::ACCOMPLISHED;
    Entry(C::SPACE_VIEW, 1).state = S::CLAIMING;
    SaveFile store;
    Achievement::Save(store);
    EXPECT_EQ(store.GetString("A0.10"), "Unlocked");
    EXPECT_EQ(store.GetString("A5.1"), "Claimed");
    EXPECT_FALSE(store.HasKey("A29.1"));
    EXPECT_FALSE(store.HasKey("A32.1"));

    // Four bad lines of two kinds: a word in the wrong case and an unknown word under real keys,
    // then a target and a category that no entry has.
    store.SetString("A0.25", "unlocked");
    store.SetString("A0.50", "Done");
    store.SetString("A0.11", "Claimed");
    store.SetString("A99.all", "Unlocked");
    // Clears the states set above, so what is checked after Load() can come only from the store.
    // One entry without a stored key is then set to claimed, to show that Load() overwrites it
    // too.
    Achievement::Reset();
    Entry(C::MILLIONAIRE, 1000000).state = S::CLAIMED;
    engine::Log::Capture log;
    Achievement::Load(store);
    // Problems are gathered by kind, so four bad lines give two warnings, and the unknown keys are
    // listed together in one of them.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2) << "odd values and unknown keys, each said once";
    EXPECT_TRUE(log.Contains("A0.11, A99.all"));
    EXPECT_EQ(Entry(C::NUM_VISITED_CITIES, 10).state, S::UNLOCKED);
    EXPECT_EQ(Entry(C::VISIT_EUROPE, 1).state, S::CLAIMED);
    EXPECT_EQ(Entry(C::NUM_VISITED_CITIES, 25).state, S::IN_PROGRESS) << "the words are matched exactly";
    EXPECT_EQ(Entry(C::NUM_VISITED_CITIES, 50).state, S::IN_PROGRESS);
    EXPECT_EQ(Entry(C::MILLIONAIRE, 1000000).state, S::IN_PROGRESS) << "a missing key reads as in progress";
    // Only the unlocked entry counts as unclaimed; Europe is claimed already and the rest are in
    // progress.
    EXPECT_EQ(Achievement::GetNumUnclaimedAchievements(), 1);
    EXPECT_EQ(Achievement::GetFirstUnclaimedAchievement(), &Entry(C::NUM_VISITED_CITIES, 10));
}
