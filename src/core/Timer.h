#pragma once

namespace game {

// A countdown in game seconds, stepped once per frame by its owner.
struct Timer {
    float timer = 0; // seconds left

    void Start(float time) { timer = time; }
    // Counts down by this frame's game time.
    void Step();
    bool IsTimeOut() const { return timer <= 0; }
};

} // namespace game
