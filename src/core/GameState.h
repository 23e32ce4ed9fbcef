#pragma once

#include "core/OrderedSet.h"
#include "core/SaveFile.h"

#include "engine/base/DateTime.h"
#include "engine/base/Math.h"

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Owned by their controllers; the game state only points at them.
class City;
class Item;
class Mission;
class NPCInfo;
class WonderInfo;

// The player's whole state for the run. Coins, gems, tokens, stars and level change only through the
// setters, which refresh the status bar.
class GameState {
public:
    // The tutorial's progress; the stages from EARLY_STAGE_2 on are never entered.
    enum class Stage : int {
        NOT_STARTED = 0,
        TUTORIAL_STAGE1 = 1, // nothing is saved in this stage
        TUTORIAL_STAGE2 = 2,
        EARLY_STAGE_1 = 3,
        EARLY_STAGE_2 = 4,
        LEVEL1 = 5,
        LEVEL2 = 6,
        LEVEL3 = 7,
    };

    static constexpr int NumProfiles = 3;
    static constexpr int currentVersion = 25; // the save format written into saves
    // What a save's counts, currencies and statistics are read within: far above any play, and far
    // enough below the type's limit that adding to them cannot overflow.
    static constexpr int MaxCount = 1'000'000'000;
    // Far above the stars every round and mission of the game awards together.
    static constexpr int MaxStars = 100'000;

    GameState() = delete;

    // Currencies and level
    static inline int numTotalStars = 0;
    static inline int level = 0;
    static inline Stage stage = Stage::NOT_STARTED;
    static inline int tokenRegenSecondsPassed = 0;
    static inline engine::DateTime tokenRegenTime;
    static inline int day = 0;
    static inline engine::DateTime lastDailyGift;
    static inline int nextDailyChallenge = 0;
    static inline engine::DateTime timeOfNextPostcard;
    static inline engine::DateTime loadTime;
    static inline int videosWatchedSinceLastNag = 0;
    static inline std::string currency;
    static inline int moneyEarnedButNotYetAdded = 0;
    static inline int gemsEarnedButNotYetAdded = 0;
    static inline int starsEarnedButNotYetAdded = 0;

    // Place and world
    static inline City* currentCity = nullptr;
    // Oldest first.
    static inline std::deque<City*> queuePrevCities;
    static inline float solarLongitude = 0;
    static inline float startSolarLongitude = 0;
    static inline int currentPlayerKM = 0;
    // In order of acquisition; a tag acquired twice is there twice.
    static inline std::vector<std::string> acquiredTags;
    static inline std::vector<WonderInfo*> acquiredSouvenirs;
    static inline std::vector<Item*> items;
    static inline OrderedSet<Mission*> activeMissions;
    static inline NPCInfo* avatar = nullptr;
    static inline engine::Rgba skinColor {0, 0, 0, 0};

    // Statistics
    static inline int numSessions = 0;
    static inline int secondsPlayed = 0;
    static inline int distTravelled = 0;
    static inline int numQuestionsAnswered = 0;
    static inline int totalQuestionsAnswered = 0;
    static inline int totalWrongAnswers = 0;
    static inline int totalCloudsPuffed = 0;
    static inline int currentStreak = 0;
    static inline int highestStreak = 0;
    static inline int numCorrect1 = 0;
    static inline int numCorrect2 = 0;
    static inline int numCorrect3 = 0;

    // Board flags, switched on step by step by the tutorial
    static inline bool isPlaying = false;
    static inline bool showQuestionsOnGround = false;
    static inline bool showConnections = false;
    static inline bool showCitySpots = false;
    static inline bool showObjectives = false;
    static inline bool showConversations = false;
    static inline bool canGlobeBeRotated = false;
    static inline bool canBubblesBeDismissed = false;

    // Save slots and versions; only slot 0 is played.
    static inline std::array<SaveFile, NumProfiles> saveBoxProfiles;
    static inline SaveFile* saveBoxCurrent = &saveBoxProfiles[0];
    static inline int currentProfileID = 0;
    // 0 until a game is loaded, set up or saved.
    static inline int version = 0;
    // Saving is skipped meanwhile.
    static inline bool is_loading = false;
    // Of the last save.
    static inline engine::DateTime date;

    // Makes the three slots afresh, "GameProfile1.txt" to "GameProfile3.txt"; slot 0 becomes current.
    static void Init();
    static std::string ProfileFileName(int profileID);
    // Saves the game into the current slot and its file.
    static void SaveGameState();
    // Makes the profile current and loads its file; false when no game can continue from it (the
    // caller starts a new one).
    static bool LoadGameState(int user_id);
    // Writes the current slot to its own file; a failure shows the save notice until a write succeeds.
    static void SaveToFile();
    // After a failed write: the game saved again, as at a save point (at quit, for one).
    static void RetryFailedSave();
    // Writes the current slot to file_name in the data folder.
    static void SaveToFile(std::string_view file_name);
    // Empties the current slot and reads file_name into it, without making it the slot's file.
    static void LoadFromFile(std::string_view file_name);

    static int GetMoney() { return money; }
    static int GetNumTokens() { return numTokens; }
    static int GetNumGems() { return numGems + gemsEarnedButNotYetAdded; }
    // None of the setters checks for a negative result: callers check prices before they spend.
    static void SetMoney(int m);
    static void AddMoney(int add);
    static void SetGems(int gems);
    static void AddGems(int add);
    static void SetNumTokens(int tokens);
    static void SetStars(int stars);
    static void AddStars(int add, bool gold);
    static void SetLevel(int l);

    // Stars needed to complete the level.
    static int GetNumStarsOnLevel(int l);
    static int GetNumTotalStarsBeforeThisLevel();
    // Stars earned within the current level, which may exceed starsRequired.
    static int GetNumStarsThisLevel(int& starsRequired);
    static bool IsLevelComplete();
    // The level a total of stars reaches, from level 1 on.
    static int LevelFromStars(int totalStars);

    // Moves the player: the city and its country become current and the quiz turns to its sheet.
    static void SetCurrentCity(City& city);
    static void AcquireTag(std::string_view name);
    static void SetAvatar(NPCInfo* info);
    static void SetSkinColor(engine::Rgba color);
    static void AddKilometers(int kilometers) { currentPlayerKM = Sum(currentPlayerKM, kilometers); }
    // value + add, held to int's range rather than wrapping.
    static int Sum(int value, int add);
    // "Denver", else the sheet's first city, logged; null only while there are no cities.
    static City* FallbackStartCity();
    // Fills the previous cities up to numPrevCitiesToStore with the city's first neighbour and the city,
    // alternately, then keeps only the newest that many, the city last. Ends when the city has no
    // connection.
    static void TopUpPrevCities(City& city);

    // Back to the values the run starts with.
    static void Reset();

private:
    static inline int money = 0;
    static inline int numGems = 0;
    static inline int numTokens = 0;

    static constexpr std::array<int, 6> levelXPUpgrade {0, 5, 10, 15, 20, 25};
    static constexpr int levelXPUpgradeMax = 25;
};

} // namespace game
