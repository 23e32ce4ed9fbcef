#pragma once

namespace game {

// The achievements, checked after a statistic they watch has changed.
class AchievementHooks {
public:
    static constexpr const char* Name = "AchievementHooks";
    virtual ~AchievementHooks() = default;

    // Grants every achievement whose goal the game state now meets.
    virtual void CheckAchievements() = 0;
};

} // namespace game
