#pragma once

#include <string_view>

namespace game {

// What the world and the globe ask of the achievements.
class AchievementHooks {
public:
    static constexpr const char* Name = "AchievementHooks";
    virtual ~AchievementHooks() = default;

    // Marks the named achievement accomplished; nothing when it already is or there is none.
    virtual void MarkAsAccomplished(std::string_view name) = 0;
};

} // namespace game
