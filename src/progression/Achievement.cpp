/*
 * Builds one table of achievements from fixed rows and moves its entries from in progress towards
 * claimed. CheckAchievements measures each open entry with GetProgress, which reads live game
 * state, and unlocks those that have reached 1. Events that leave no number to measure go through
 * MarkAsAccomplished first and wait for that same check. Save and Load carry the states over by a
 * key made of category and target, so these two values identify an entry across sessions. The
 * static table is shared and mutable: pointers handed out point into it, and a change through them
 * is a change for all callers.
 */
#include "progression/Achievement.h"

#include "missions/SuperMission.h"

#include "characters/FollowController.h"
#include "characters/ItemController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Region.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/GameState.h"
#include "core/Menu.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/platform/Localization.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace game {

namespace {

using C = Achievement::Category;
using S = Achievement::State;
// A marker rather than a real target: GetProgress, GetIDString and GetText compare against it and
// put the real total, or the word for it, in its place.
constexpr int All = Achievement::allCount;

// Row order carries meaning. Lookups return the first match, so within a category the smallest
// target comes first, and GetNextUnclaimedStreak needs the streak targets ascending. The array
// size must equal the number of rows: a larger one would add zero-filled rows, which read as
// NUM_VISITED_CITIES with target 0.
struct Row {
    C category;
    int count;
    std::string_view gift;
};

// The table in its order.
constexpr std::array<Row, 69> Rows = {{
    {C::NUM_VISITED_CITIES, 10, "c500"}, {C::NUM_VISITED_CITIES, 25, "c2000"}, {C::NUM_VISITED_CITIES, 50, "c3000"},
    {C::NUM_VISITED_CITIES, 100, "t2"}, {C::NUM_VISITED_CITIES, All, "g1"},
    {C::NUM_KILOMETERS_TRAVELLED, 10000, "c1000"}, {C::NUM_KILOMETERS_TRAVELLED, 40000, "t1"},
    {C::NUM_KILOMETERS_TRAVELLED, 100000, "t2"}, {C::NUM_KILOMETERS_TRAVELLED, 380000, "c5000"},
    {C::NUM_KILOMETERS_TRAVELLED, 1000000, "g1"},
    {C::NUM_QUESTS_COMPLETED, 10, "c1000"}, {C::NUM_QUESTS_COMPLETED, 25, "c3000"}, {C::NUM_QUESTS_COMPLETED, 50, "g1"},
    {C::NUM_QUESTS_COMPLETED, All, "g2"},
    {C::NUM_PERFECT_CITIES, 1, "c2000"}, {C::NUM_PERFECT_CITIES, 5, "t1"}, {C::NUM_PERFECT_CITIES, 20, "c5000"},
    {C::NUM_PERFECT_CITIES, 50, "g1"}, {C::NUM_PERFECT_CITIES, 100, "c10000"}, {C::NUM_PERFECT_CITIES, All, "c10000"},
    {C::NUM_QUESTIONS_ANSWERED, 100, "c2000"}, {C::NUM_QUESTIONS_ANSWERED, 200, "t2"},
    {C::NUM_QUESTIONS_ANSWERED, 500, "t5"}, {C::NUM_QUESTIONS_ANSWERED, 1000, "c10000"},
    {C::NUM_QUESTIONS_ANSWERED, 2500, "g2"}, {C::NUM_QUESTIONS_ANSWERED, 10000, "c10000"},
    {C::NUM_ITEMS_COLLECTED, 10, "c500"}, {C::NUM_ITEMS_COLLECTED, 25, "c1000"}, {C::NUM_ITEMS_COLLECTED, 50, "t5"},
    {C::NUM_ITEMS_COLLECTED, 100, "c2000"}, {C::NUM_ITEMS_COLLECTED, All, "g2"},
    {C::NUM_HATS_COLLECTED, 5, "c1000"}, {C::NUM_HATS_COLLECTED, 10, "c3000"}, {C::NUM_HATS_COLLECTED, 25, "t3"},
    {C::NUM_HATS_COLLECTED, All, "c10000"},
    {C::NUM_WONDERS_COLLECTED, 5, "c2000"}, {C::NUM_WONDERS_COLLECTED, 10, "g1"}, {C::NUM_WONDERS_COLLECTED, 25, "t3"},
    {C::NUM_WONDERS_COLLECTED, All, "t3"},
    {C::NUM_CHARACTERS_BEFRIENDED, 10, "c1000"}, {C::NUM_CHARACTERS_BEFRIENDED, 25, "g1"},
    {C::NUM_CHARACTERS_BEFRIENDED, 50, "t3"}, {C::NUM_CHARACTERS_BEFRIENDED, All, "g2"},
    {C::LENGTH_OF_STREAK, 5, "c500"}, {C::LENGTH_OF_STREAK, 10, "t1"}, {C::LENGTH_OF_STREAK, 20, "c2000"},
    {C::LENGTH_OF_STREAK, 30, "t2"}, {C::LENGTH_OF_STREAK, 40, "c4000"}, {C::LENGTH_OF_STREAK, 50, "g1"},
    {C::LENGTH_OF_STREAK, 100, "c10000"},
    {C::LENGTH_OF_LINE, 3, "c500"}, {C::LENGTH_OF_LINE, 5, "c1000"}, {C::LENGTH_OF_LINE, 10, "c2000"},
    {C::VISIT_NORTHAMERICA, 1, "c2000"}, {C::VISIT_EUROPE, 1, "t2"}, {C::VISIT_AFRICA, 1, "c2000"},
    {C::VISIT_SOUTHAMERICA, 1, "t2"}, {C::VISIT_ASIA, 1, "g1"}, {C::VISIT_AUSTRALIA, 1, "c2000"},
    {C::VISIT_SOUTHPOLE, 1, "g1"}, {C::TOP_OF_THE_WORLD, 1, "c2000"},
    {C::NUM_CLOUDS_POPPED, 100, "t2"}, {C::NUM_CLOUDS_POPPED, 500, "c5000"}, {C::NUM_CLOUDS_POPPED, 1000, "g1"},
    {C::NUM_CLOUDS_POPPED, 10000, "g1"},
    {C::ZERO_COINS, 0, "c2000"}, {C::MILLIONAIRE, 1000000, "t3"}, {C::OH_DEAR, 1, "c2000"}, {C::SPACE_VIEW, 1, "c500"},
}};

// The names the world and the globe use for the event-completed categories.
constexpr std::array<std::pair<std::string_view, C>, 2> EventNames = {{
    {"OH_DEAR", C::OH_DEAR},
    {"SPACE_VIEW", C::SPACE_VIEW},
}};

// Ties a category to its localisation key. Rows that differ only in target share one key, and
// GetText puts the number in.
struct Text {
    C category;
    std::string_view key;
};

constexpr std::array<Text, 24> TextKeys = {{
    {C::NUM_VISITED_CITIES, "visit_x_cities"}, {C::NUM_PERFECT_CITIES, "get_x_gold_stars"},
    {C::NUM_QUESTS_COMPLETED, "complete_x_quests"}, {C::VISIT_NORTHAMERICA, "visit_north_america"},
    {C::VISIT_SOUTHAMERICA, "visit_south_america"}, {C::VISIT_EUROPE, "visit_europe"},
    {C::VISIT_NORTHPOLE, "visit_north_pole"}, {C::VISIT_SOUTHPOLE, "visit_south_pole"},
    {C::VISIT_AFRICA, "visit_africa"}, {C::VISIT_ASIA, "visit_asia"}, {C::VISIT_AUSTRALIA, "visit_australia"},
    {C::NUM_KILOMETERS_TRAVELLED, "travel_x_km"}, {C::NUM_QUESTIONS_ANSWERED, "answer_x_questions"},
    {C::ZERO_COINS, "rock_bottom"}, {C::MILLIONAIRE, "coin_millionaire"}, {C::LENGTH_OF_LINE, "have_x_followers"},
    {C::NUM_ITEMS_COLLECTED, "collect_x_souvenirs"}, {C::NUM_HATS_COLLECTED, "collect_x_hats"},
    {C::NUM_WONDERS_COLLECTED, "collect_x_wonders"}, {C::NUM_CHARACTERS_BEFRIENDED, "befriend_x_characters"},
    {C::LENGTH_OF_STREAK, "get_x_correct_answers_in_a_row"}, {C::NUM_CLOUDS_POPPED, "pop_x_clouds"},
    {C::OH_DEAR, "oh_dear"}, {C::SPACE_VIEW, "space_view"},
}};

// The continent each visiting category asks for.
std::optional<int> ContinentOf(C category)
{
    // Having a value here is also what marks a category as a continent visit, both for GetProgress
    // and for IsProgressBinary, so a new visiting category needs only a case here to be handled in
    // both.
    switch (category) {
    case C::VISIT_NORTHAMERICA: return Region::NorthAmerica;
    case C::VISIT_SOUTHAMERICA: return Region::SouthAmerica;
    case C::VISIT_EUROPE: return Region::Europe;
    case C::VISIT_NORTHPOLE: return Region::NorthPole;
    case C::VISIT_SOUTHPOLE: return Region::SouthPole;
    case C::VISIT_AFRICA: return Region::Africa;
    case C::VISIT_ASIA: return Region::Asia;
    case C::VISIT_AUSTRALIA: return Region::Australia;
    default: return std::nullopt;
    }
}

bool IsPerfect(const City& city)
{
    // An unfinished city may have no wrong answers so far, so completion is tested before the
    // answers are added up.
    if (city.numCompletedRounds != city.numRoundsAvailable)
        return false;
    int wrong = 0;
    for (int round = 0; round < city.numRoundsAvailable; ++round)
        wrong += city.GetNumWrongAnswersInRound(round);
    return wrong == 0;
}

int CountCities(bool (*counts)(const City&))
{
    // Null pointers in the list are skipped before the test is called. The test is a plain
    // function pointer, so a lambda passed in cannot capture anything.
    return int(std::count_if(CityController::listCities.begin(), CityController::listCities.end(),
        [counts](const City* city) { return city && counts(*city); }));
}

int CompletedChains()
{
    return int(std::count_if(SuperMission::superMissions.begin(), SuperMission::superMissions.end(),
        [](const auto& chain) { return chain && chain->IsCompleted(); }));
}

// A world without the pole city reads as never there; once said is enough, and only as a note, since a
// world may leave the pole out.
int NorthPoleVisits()
{
    // Static, because the progress is asked for again on each check while the entry is open, and
    // the note would otherwise repeat each time.
    static bool logged = false;
    if (const City* pole = CityController::FindCityByName(Achievement::NorthPoleCity))
        return pole->numVisits;
    if (!logged)
        engine::Log::Message("Achievement: no city \"" + std::string(Achievement::NorthPoleCity) +
            "\"; the top of the world counts no visit");
    logged = true;
    return 0;
}

// The measured value of a counting category.
std::optional<int> CountedValue(C category)
{
    // Money, followers and the streak are present values that can fall again, so such an entry
    // unlocks only if a check runs while the value is high enough. No value means that the
    // category is not counted here, which differs from a count of 0.
    switch (category) {
    case C::NUM_VISITED_CITIES: return CountCities([](const City& c) { return c.numVisits > 0; });
    case C::NUM_PERFECT_CITIES: return CountCities(&IsPerfect);
    case C::NUM_QUESTS_COMPLETED: return CompletedChains();
    case C::NUM_KILOMETERS_TRAVELLED: return GameState::distTravelled;
    case C::NUM_QUESTIONS_ANSWERED: return GameState::numQuestionsAnswered;
    case C::MILLIONAIRE: return GameState::GetMoney();
    case C::LENGTH_OF_LINE: return int(FollowController::listFollowers.size());
    // The first two flags here and in the hats case are the ones GetAllCount passes for the same
    // category. Change them together, so that value and total cover the same items.
    case C::NUM_ITEMS_COLLECTED: return ItemController::CountAcquiredItems(false, true, false);
    case C::NUM_HATS_COLLECTED: return ItemController::CountAcquiredItems(true, false, false);
    case C::NUM_WONDERS_COLLECTED: return WonderController::GetNumAcquiredSouvenirs();
    case C::NUM_CHARACTERS_BEFRIENDED: return NPCController::CountCharactersAcquired();
    case C::LENGTH_OF_STREAK: return GameState::currentStreak;
    case C::NUM_CLOUDS_POPPED: return GameState::totalCloudsPuffed;
    default: return std::nullopt;
    }
}

void FillPlaceholder(std::string& text, const std::string& value)
{
    // Only the first placeholder is replaced, and a text without one stays as it is, which suits
    // the fixed phrases. The 3 below is the length of the placeholder.
    const auto at = text.find("{0}");
    if (at != std::string::npos)
        text.replace(at, 3, value);
}

} // namespace

Achievement::Achievement(Category c, int target, std::string_view giftCode) :
    category(c), count(target), gift(giftCode, "Reward")
{
}

Achievement::Achievement(Category c, int target, Gift::Type giftType, int giftAmount) :
    category(c), count(target), gift(giftType, giftAmount, 1, "Reward")
{
}

std::vector<Achievement>& Achievement::Table()
{
    // Built on the first call, so it does not depend on the order in which globals in other source
    // files are initialised. The vector does not grow afterwards; adding entries later could move
    // them and leave pointers from the Find and GetFirst methods dangling.
    static std::vector<Achievement> table = [] {
        std::vector<Achievement> entries;
        entries.reserve(Rows.size());
        for (const Row& row : Rows)
            entries.emplace_back(row.category, row.count, row.gift);
        return entries;
    }();
    return table;
}

int Achievement::GetAllCount() const
{
    // Counted anew on each call, so the total follows the lists as they are now. The 0 for other
    // categories is caught in GetProgress before it divides.
    switch (category) {
    case C::NUM_VISITED_CITIES:
    case C::NUM_PERFECT_CITIES: return int(CityController::listCities.size());
    case C::NUM_QUESTS_COMPLETED: return int(SuperMission::superMissions.size());
    case C::NUM_ITEMS_COLLECTED: return ItemController::CountItemsThatCanBeAcquired(false, true);
    case C::NUM_HATS_COLLECTED: return ItemController::CountItemsThatCanBeAcquired(true, false);
    case C::NUM_WONDERS_COLLECTED: return WonderController::GetNumSouvenirsThatCanBeAcquired();
    case C::NUM_CHARACTERS_BEFRIENDED: return NPCController::CountCharactersThatCanBeAcquired();
    default: return 0;
    }
}

bool Achievement::IsProgressBinary() const
{
    // These are either reached or not, with no useful value in between. MILLIONAIRE is missing
    // because its progress is a real fraction: 250000 coins give 0.25.
    switch (category) {
    case C::ZERO_COINS:
    case C::WANDERER_IN_THE_SUNSET:
    case C::VELVET_GLASSES_IN_PARIS:
    case C::OH_DEAR:
    case C::ZERO_COINS_TOKENS_AND_GEMS:
    case C::SPACE_VIEW:
    case C::TOP_OF_THE_WORLD: return true;
    default: return ContinentOf(category).has_value();
    }
}

bool Achievement::IsContinentVisited(int continent)
{
    // One region arrived in is enough. A continent without regions counts as not visited.
    const auto regions = Region::GetRegionsInContinent(continent);
    return std::any_of(regions.begin(), regions.end(), [](const Region* r) { return r && r->arrived; });
}

// An "all" count of 0 is reached by any value above 0 and reads 0 before, never NaN.
float Achievement::GetProgress() const
{
    // Once accomplished or unlocked, an entry stays at 1 even if the money is spent or the streak
    // breaks. This also lets an accomplished event pass CheckAchievements, since it has nothing to
    // measure.
    if (state != State::IN_PROGRESS)
        return 1;
    if (const auto continent = ContinentOf(category))
        return IsContinentVisited(*continent) ? 1.f : 0.f;
    // Reached by having nothing, the reverse of a count, so a ratio cannot express it.
    // CountedValue has no case for it, and without this branch it would stay at 0.
    if (category == C::ZERO_COINS)
        return GameState::GetMoney() == 0 ? 1.f : 0.f;
    // This is the number of visits, so it can exceed 1; callers test for 1 or more.
    if (category == C::TOP_OF_THE_WORLD)
        return float(NorthPoleVisits());
    // Event categories have no value and stay at 0 until MarkAsAccomplished changes their state.
    const auto value = CountedValue(category);
    if (!value)
        return 0;
    const int target = count == allCount ? GetAllCount() : count;
    if (target <= 0)
        return *value > 0 ? 1.f : 0.f;
    // Both sides are converted first, since integer division would give 0 right up to the target.
    // The result is not capped: 5 cities of 10 give 0.5, and 25 of 10 give 2.5.
    return float(*value) / float(target);
}

std::string Achievement::GetIDString() const
{
    // A streak of 30 gives "A20.30". Changing a row's target or a category's number changes the
    // key, and states saved under the old one no longer reach the entry. Two rows with the same
    // category and target would share one key.
    return "A" + std::to_string(int(category)) + "." + (count == allCount ? std::string("all") : std::to_string(count));
}

std::string Achievement::GetCategoryStringFormat(Category category, int count)
{
    // The special phrases are tested before the general key, and they match exact targets. If such
    // a target changes in the rows, the entry falls back to the category's general text.
    if (category == C::NUM_PERFECT_CITIES && count == 1)
        return engine::Localization::Get("get_a_gold_star");
    if (category == C::NUM_KILOMETERS_TRAVELLED && count == 40000)
        return engine::Localization::Get("travel_earth_circumference");
    if (category == C::NUM_KILOMETERS_TRAVELLED && count == 380000)
        return engine::Localization::Get("travel_moon_distance");
    const auto found = std::find_if(TextKeys.begin(), TextKeys.end(), [category](const Text& t) { return t.category == category; });
    return found == TextKeys.end() ? std::string() : engine::Localization::Get(found->key);
}

std::string Achievement::GetText() const
{
    std::string text = GetCategoryStringFormat(category, count);
    // The marker must be swapped for its word here, or the text would show 1,000,000,000 as the
    // target.
    FillPlaceholder(text, count == allCount ? engine::Localization::Get("all") : Utils::SplitThousands(count));
    return text;
}

bool Achievement::CategoryByName(std::string_view name, Category& category)
{
    // The match is exact, including case. On failure the output argument keeps its old value, so
    // the result has to be checked before it is used.
    const auto found = std::find_if(EventNames.begin(), EventNames.end(), [name](const auto& e) { return e.first == name; });
    if (found == EventNames.end())
        return false;
    category = found->second;
    return true;
}

Achievement* Achievement::FindAchievementByCategory(Category category)
{
    // For a category with several targets this is the first row whatever its state, so it suits
    // categories with a single entry best.
    auto& table = Table();
    const auto found = std::find_if(table.begin(), table.end(), [category](const Achievement& a) {
        return a.category == category;
    });
    return found == table.end() ? nullptr : &*found;
}

void Achievement::MarkAsAccomplished(Category category)
{
    // Only an entry in progress is changed. A repeated event would otherwise pull a claimed entry
    // back, and the next check would unlock its gift again.
    if (Achievement* entry = FindAchievementByCategory(category); entry && entry->state == State::IN_PROGRESS)
        entry->state = State::ACCOMPLISHED;
}

Achievement* Achievement::GetFirstUnclaimedAchievement()
{
    auto& table = Table();
    // First in table order, not in the order of unlocking. Entries being claimed are passed over.
    const auto found = std::find_if(table.begin(), table.end(), [](const Achievement& a) { return a.state == State::UNLOCKED; });
    return found == table.end() ? nullptr : &*found;
}

int Achievement::GetNumUnclaimedAchievements()
{
    const auto& table = Table();
    return int(std::count_if(table.begin(), table.end(), [](const Achievement& a) { return a.state == State::UNLOCKED; }));
}

int Achievement::GetNextUnclaimedStreak()
{
    // Goes by state, not by the current streak: with 5 and 10 unlocked and 20 open, the result is
    // 20. The fallback equals the last streak target in the rows, so the two belong together.
    for (const Achievement& entry : Table())
        if (entry.category == C::LENGTH_OF_STREAK && entry.state == State::IN_PROGRESS)
            return entry.count;
    return HighestStreakTarget;
}

int Achievement::CheckAchievements()
{
    // Nothing is measured while notifications are barred. Accomplished entries keep their state
    // and unlock at a later check.
    if (!Menu::IsActionAllowed(Menu::Action::SHOW_NOTIFICATIONS))
        return 0;
    int unlocked = 0;
    // The state test is needed because GetProgress gives 1 for claimed entries too, which would
    // then be unlocked again. One call can unlock several: with 25 cities visited, the targets 10
    // and 25 both pass if still open.
    for (Achievement& entry : Table())
        if ((entry.state == State::IN_PROGRESS || entry.state == State::ACCOMPLISHED) && entry.GetProgress() >= 1) {
            entry.state = State::UNLOCKED;
            ++unlocked;
        }
    return unlocked;
}

void Achievement::Reset()
{
    // Only states change; the entries stay in place, so pointers to them remain valid.
    for (Achievement& entry : Table())
        entry.state = State::IN_PROGRESS;
}

void Achievement::Save(SaveFile& store)
{
    // An entry that is accomplished but not yet unlocked is not written, so after loading its
    // event has to happen again. Keys already in the store are not removed for entries in other
    // states.
    for (const Achievement& entry : Table())
        if (entry.state == State::UNLOCKED)
            store.SetString(entry.GetIDString(), "Unlocked");
        else if (entry.state == State::CLAIMED)
            store.SetString(entry.GetIDString(), "Claimed");
}

void Achievement::Load(const SaveFile& store)
{
    // Collects the odd values so that one warning names them together, as in "A0.10 = x, A1.5 =
    // y".
    std::string odd;
    for (Achievement& entry : Table()) {
        const std::string key = entry.GetIDString();
        const std::string value = store.GetString(key);
        // Assigns a state to each entry whether or not it has a key, so nothing of an earlier game
        // survives and no Reset is needed first.
        entry.state = value == "Claimed" ? State::CLAIMED : value == "Unlocked" ? State::UNLOCKED : State::IN_PROGRESS;
        // HasKey separates a wrong value, which is reported, from a missing key, which is normal
        // for an open entry.
        if (entry.state == State::IN_PROGRESS && store.HasKey(key))
            odd += (odd.empty() ? "" : ", ") + key + " = " + value;
    }
    if (!odd.empty())
        engine::Log::Warning("Achievement: save values neither \"Unlocked\" nor \"Claimed\" read as in progress: " + odd);
    WarnOfUnknownKeys(store);
}

// Keys of the family's shape that name no entry (a target or category the table does not have) are left
// alone; said once per load.
void Achievement::WarnOfUnknownKeys(const SaveFile& store)
{
    std::string unknown;
    for (const std::string& key : store.KeysWithPrefix("A")) {
        // Other keys may also start with "A", so a digit must follow and a dot must appear
        // somewhere. The size is tested before the second character is read, and the cast is
        // needed because isdigit is undefined for negative char values.
        const bool family = key.size() > 1 && std::isdigit(static_cast<unsigned char>(key[1])) &&
            key.find('.') != std::string::npos;
        const auto& table = Table();
        // Compares whole keys, so "A0.12" is reported although category 0 exists, because no row
        // has that target.
        if (family && std::none_of(table.begin(), table.end(), [&key](const Achievement& a) { return a.GetIDString() == key; }))
            unknown += (unknown.empty() ? "" : ", ") + key;
    }
    if (!unknown.empty())
        engine::Log::Warning("Achievement: save keys of no entry are ignored: " + unknown);
}

} // namespace game
