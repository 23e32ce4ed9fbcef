#pragma once

#include <vector>

namespace game {

// The achievement table. Only its entries and states so far: no progress is measured yet, so a check
// unlocks nothing and no entry waits to be claimed; the tutorial marks its first continent claimed.
class Achievement {
public:
    // The numbers go into the save keys; the gaps are categories without an entry.
    enum class Category : int {
        NUM_VISITED_CITIES = 0,
        NUM_PERFECT_CITIES = 1,
        NUM_QUESTS_COMPLETED = 2,
        VISIT_NORTHAMERICA = 3,
        VISIT_SOUTHAMERICA = 4,
        VISIT_EUROPE = 5,
        VISIT_NORTHPOLE = 6,
        VISIT_SOUTHPOLE = 7,
        VISIT_AFRICA = 8,
        VISIT_ASIA = 9,
        VISIT_AUSTRALIA = 10,
        NUM_KILOMETERS_TRAVELLED = 11,
        NUM_QUESTIONS_ANSWERED = 12,
        ZERO_COINS = 13,
        MILLIONAIRE = 14,
        LENGTH_OF_LINE = 15,
        NUM_ITEMS_COLLECTED = 16,
        NUM_HATS_COLLECTED = 17,
        NUM_WONDERS_COLLECTED = 18,
        NUM_CHARACTERS_BEFRIENDED = 19,
        LENGTH_OF_STREAK = 20,
        NUM_CLOUDS_POPPED = 21,
        PLAY_EVERY_DAY_FOR_A_WEEK = 22,
        NUM_QUOTES_FOUND = 23,
        NUM_BIRTHDAYS_CELEBRATED = 24,
        NUM_INDEPENDENCE_DAYS_CELEBRATED = 25,
        WANDERER_IN_THE_SUNSET = 26,
        VELVET_GLASSES_IN_PARIS = 27,
        CARRY_NPC_THROUGH_20_CITIES = 28,
        OH_DEAR = 29,
        ALL_WITHOUT_REVISIT = 30,
        ZERO_COINS_TOKENS_AND_GEMS = 31,
        SPACE_VIEW = 32,
        HAJJ = 33,
        TOP_OF_THE_WORLD = 34,
    };

    // In this order: the numbers are compared.
    enum class State : int { IN_PROGRESS = 0, ACCOMPLISHED = 1, UNLOCKED = 2, CLAIMING = 3, CLAIMED = 4 };

    // The target of an entry that asks for all there are.
    static constexpr int allCount = 1000000000;

    Category category;
    int count;
    State state = State::IN_PROGRESS;

    // The first entry of that category; null when the table has none.
    static Achievement* FindAchievementByCategory(Category category);
    // The number of entries that became unlocked now.
    static int CheckAchievements();
    // The entries unlocked and not yet claimed.
    static int GetNumUnclaimedAchievements();
    // Every entry back in progress, as a new game has them.
    static void Reset();

private:
    static std::vector<Achievement>& Table();
};

} // namespace game
