#pragma once

#include <string>

namespace game {

class City;

// What the streak payout asks of the standing streak markers, which come later.
class StreakHooks {
public:
    static constexpr const char* Name = "StreakHooks";
    virtual ~StreakHooks() = default;

    // The standing markers, in drop order.
    virtual int CountActiveStreaks() = 0;
    // The city of the question box that dropped the marker at index.
    virtual City* StreakCity(int index) = 0;
    // The marker at index pays amount as mini coins and floats label.
    virtual void CollectStreak(int index, int amount, const std::string& label) = 0;
    virtual void ClearActiveStreaks() = 0;
};

} // namespace game
