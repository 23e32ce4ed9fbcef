#pragma once

namespace game {

// A normalised time run from 0 to 1 through an easing curve, stepped once per frame by its owner.
// Copied by value; callers set min and max after Init.
struct Interpolate {
    enum class Mode {
        OFF = 0,
        LINEAR = 1,
        EASE_IN = 2,
        EASE_OUT = 3,
        EASE_INOUT = 4,
        EASE_INOUT2 = 5,
        ACC_LINEAR = 6,
        ACC_LINEAR_DEC = 7,
        SPRING = 8,
        SPRING2 = 9,
    };

    Mode mode = Mode::OFF;
    float time = 0;  // duration in seconds
    float timer = 0; // seconds elapsed
    float min = 0;
    float max = 0;

    void Init(Mode newMode, float duration);
    bool IsActive() const { return mode != Mode::OFF; }
    // False once the duration is reached, which also switches the curve off.
    bool Step(float dt);
    float Get() const;
    void Stop();

    // The curve of mode at t in 0..1; t0 is where the hockey stick turns straight (the game passes 0.5).
    static float Apply(float t, Mode mode, float t0);
    // Quadratic up to t0, then the straight line that leaves it with the same slope and ends at 1.
    static float HockeyStick(float t, float t0);
};

} // namespace game
