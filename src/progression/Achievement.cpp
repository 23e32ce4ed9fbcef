#include "progression/Achievement.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

using C = Achievement::Category;
constexpr int All = Achievement::allCount;

struct Row {
    C category;
    std::vector<int> counts;
};

// The table in its order: each category with its targets.
const std::vector<Row> Targets = {
    {C::NUM_VISITED_CITIES, {10, 25, 50, 100, All}},
    {C::NUM_KILOMETERS_TRAVELLED, {10000, 40000, 100000, 380000, 1000000}},
    {C::NUM_QUESTS_COMPLETED, {10, 25, 50, All}},
    {C::NUM_PERFECT_CITIES, {1, 5, 20, 50, 100, All}},
    {C::NUM_QUESTIONS_ANSWERED, {100, 200, 500, 1000, 2500, 10000}},
    {C::NUM_ITEMS_COLLECTED, {10, 25, 50, 100, All}},
    {C::NUM_HATS_COLLECTED, {5, 10, 25, All}},
    {C::NUM_WONDERS_COLLECTED, {5, 10, 25, All}},
    {C::NUM_CHARACTERS_BEFRIENDED, {10, 25, 50, All}},
    {C::LENGTH_OF_STREAK, {5, 10, 20, 30, 40, 50, 100}},
    {C::LENGTH_OF_LINE, {3, 5, 10}},
    {C::VISIT_NORTHAMERICA, {1}},
    {C::VISIT_EUROPE, {1}},
    {C::VISIT_AFRICA, {1}},
    {C::VISIT_SOUTHAMERICA, {1}},
    {C::VISIT_ASIA, {1}},
    {C::VISIT_AUSTRALIA, {1}},
    {C::VISIT_SOUTHPOLE, {1}},
    {C::TOP_OF_THE_WORLD, {1}},
    {C::NUM_CLOUDS_POPPED, {100, 500, 1000, 10000}},
    {C::ZERO_COINS, {0}},
    {C::MILLIONAIRE, {1000000}},
    {C::OH_DEAR, {1}},
    {C::SPACE_VIEW, {1}},
};

} // namespace

std::vector<Achievement>& Achievement::Table()
{
    static std::vector<Achievement> table = [] {
        std::vector<Achievement> entries;
        for (const auto& [category, counts] : Targets)
            for (const int count : counts)
                entries.push_back(Achievement {category, count});
        return entries;
    }();
    return table;
}

Achievement* Achievement::FindAchievementByCategory(Category category)
{
    auto& table = Table();
    const auto found = std::find_if(table.begin(), table.end(), [category](const Achievement& a) {
        return a.category == category;
    });
    return found == table.end() ? nullptr : &*found;
}

// No progress is measured yet, so nothing is reached.
int Achievement::CheckAchievements() { return 0; }

int Achievement::GetNumUnclaimedAchievements()
{
    const auto& table = Table();
    return int(std::count_if(table.begin(), table.end(), [](const Achievement& a) { return a.state == State::UNLOCKED; }));
}

void Achievement::Reset()
{
    for (Achievement& entry : Table())
        entry.state = State::IN_PROGRESS;
}

} // namespace game
