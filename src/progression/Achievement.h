#pragma once

#include "core/Gift.h"
#include "core/SaveFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The achievement table: fixed entries whose progress is worked out from the game state whenever it is
// asked for. Only the unlocked and claimed states are kept, in the save.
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
    static constexpr int NumCategories = 35;

    // In this order: the numbers are compared.
    enum class State : int { IN_PROGRESS = 0, ACCOMPLISHED = 1, UNLOCKED = 2, CLAIMING = 3, CLAIMED = 4 };

    // The target of an entry that asks for all there are.
    static constexpr int allCount = 1000000000;
    // The city the top-of-the-world entry counts visits of.
    static constexpr std::string_view NorthPoleCity = "North Pole";
    // Where the streak bar aims when every streak entry is reached.
    static constexpr int HighestStreakTarget = 100;

    Category category;
    int count;
    Gift gift;
    State state = State::IN_PROGRESS;

    Achievement(Category c, int target, std::string_view giftCode);
    Achievement(Category c, int target, Gift::Type giftType, int giftAmount);

    bool IsUnlocked() const { return state != State::IN_PROGRESS; }
    // The category's "all" count; 0 for categories without one.
    int GetAllCount() const;
    bool IsProgressBinary() const;
    // 1 or more is reached; never NaN.
    float GetProgress() const;
    // The save key: "A0.10", "A0.all".
    std::string GetIDString() const;
    // The localised text with the target filled in.
    std::string GetText() const;

    static bool IsContinentVisited(int continent);
    // The format text of the category's key; "" for categories without one.
    static std::string GetCategoryStringFormat(Category category, int count);
    // The category a name such as "OH_DEAR" stands for; false for none.
    static bool CategoryByName(std::string_view name, Category& category);

    static std::vector<Achievement>& All() { return Table(); }
    // The first entry of that category; null when the table has none.
    static Achievement* FindAchievementByCategory(Category category);
    // An event-completed entry waits for the next check.
    static void MarkAsAccomplished(Category category);
    static Achievement* GetFirstUnclaimedAchievement();
    // The entries unlocked and not yet claimed.
    static int GetNumUnclaimedAchievements();
    // The target of the first streak entry still in progress.
    static int GetNextUnclaimedStreak();
    // Unlocks every reached entry while notifications are allowed; the number unlocked now.
    static int CheckAchievements();
    // Every entry back in progress, as a new game has them.
    static void Reset();
    // The family "A<category>.<target>": "Unlocked" or "Claimed", other states write nothing.
    static void Save(SaveFile& store);
    // Anything but those two words, a missing key included, reads as in progress.
    static void Load(const SaveFile& store);

private:
    static std::vector<Achievement>& Table();
    static void WarnOfUnknownKeys(const SaveFile& store);
};

} // namespace game
