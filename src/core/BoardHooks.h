#pragma once

namespace game {

// What the title page asks of the world's board when it takes the view: the cities' looks and the
// connection web.
class BoardHooks {
public:
    static constexpr const char* Name = "BoardHooks";
    virtual ~BoardHooks() = default;
    // Every city's look Off.
    virtual void AllCityLooksOff() = 0;
    // Fades the connection web out at the given speed.
    virtual void FadeWebOut(float speed) = 0;
    virtual void SnapWebToTarget() = 0;
};

} // namespace game
