#include "core/Interpolate.h"

#include <cmath>

namespace game {

namespace {

// The rounded constants are part of the tuning: camera flights and walks were timed with them.
constexpr float Pi = 3.1416f;
constexpr float HalfPi = 1.5708f;

float EighthRoot(float t) { return std::sqrt(std::sqrt(std::sqrt(t))); }

float Spring(float t, float turns) { return 1 - std::cos(t * Pi * turns) * (1 - EighthRoot(t)); }

} // namespace

void Interpolate::Init(Mode newMode, float duration)
{
    timer = 0;
    min = 0;
    max = 1;
    time = duration;
    mode = newMode;
}

bool Interpolate::Step(float dt)
{
    timer += dt;
    if (timer < time)
        return true;
    timer = time;
    mode = Mode::OFF;
    return false;
}

float Interpolate::Get() const
{
    if (timer == time)
        return max;
    return min + Apply(timer / time, mode, 0.5f) * (max - min);
}

void Interpolate::Stop()
{
    mode = Mode::OFF;
    timer = 0;
}

float Interpolate::HockeyStick(float t, float t0)
{
    if (t < t0)
        return t * t / (2 * t0 - t0 * t0);
    const float b = (1 - t0 / (2 - t0)) / (1 - t0);
    return b * t + (1 - b);
}

float Interpolate::Apply(float t, Mode mode, float t0)
{
    switch (mode) {
    case Mode::OFF:
    case Mode::LINEAR:
    case Mode::EASE_IN:
        return t;
    case Mode::EASE_OUT:
        return std::sin(t * HalfPi);
    case Mode::EASE_INOUT:
        return (1 - std::cos(t * Pi)) * 0.5f;
    case Mode::EASE_INOUT2: {
        const float d = (1 - std::cos(t * Pi)) * 0.5f;
        return d < 0.5f ? 2 * d * d : 1 - 2 * (1 - d) * (1 - d);
    }
    case Mode::ACC_LINEAR:
        return HockeyStick(t, t0);
    case Mode::ACC_LINEAR_DEC:
        return t < 0.5f ? 0.5f * HockeyStick(2 * t, t0) : 1 - 0.5f * HockeyStick(2 * (1 - t), t0);
    case Mode::SPRING:
        return Spring(t, 4);
    case Mode::SPRING2:
        return Spring(t, 2);
    }
    return t;
}

} // namespace game
