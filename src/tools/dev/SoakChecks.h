#pragma once

#include <string>

namespace game {

// The soak run's checks of the live game, each giving what broke (empty when it holds), so a failing
// run names its fault.
class SoakChecks {
public:
    // Coins, tokens and gems at 0 or above; the level the one the stars give, or one below while a
    // level-up waits for its gift.
    static std::string Counters();
    // The current city exists and lies in an unlocked region; every active mission's character exists.
    static std::string World();
    // The time scale the run asked for, outside an advert and the pause.
    static std::string TimeScale(float expected);
    // The saved file read into a fresh store holds the live store's keys with the same values.
    static std::string SaveReadsBack(const std::string& fileName);
};

} // namespace game
