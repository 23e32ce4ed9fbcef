#pragma once

#include <array>
#include <cstddef>

namespace game {

// Puts the whole world back to a new game: the purse from the settings, the content as its sheets
// define it, only "USA" open. Touches neither the save file nor the preferences. The libraries above
// the core reset their parts through the steps they register, run in a fixed order.
class GameState_Reset {
public:
    enum class Step : int {
        Cities, // after the player values, so the start city is known
        Souvenirs,
        Characters,
        Missions,
        Connections,
        Regions,
        Items,
        Trunk,
        GroundSpots,
        GroundPickups, // coins and gems on the ground
        Achievements,
        Count,
    };
    using Resetter = void (*)();

    GameState_Reset() = delete;

    static void ResetGameState(int user_id);

    static void SetStepResetter(Step step, Resetter resetter);
    static void Reset();

private:
    static void ResetPlayerValues(int user_id);
    static void ResetStatistics();
    static void ResetShowFlags();
    static void Run(Step step);

    static inline std::array<Resetter, std::size_t(Step::Count)> resetters {};
};

} // namespace game
