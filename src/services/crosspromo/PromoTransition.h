#pragma once

#include <optional>

namespace engine {
class Panel;
class SceneObject;
} // namespace engine

namespace TXP {

// The fade or growth of a screen in real seconds: a value from 0 to 1 while it opens and back while it
// closes, in proportion to the time gone. A transition of 0 or less still takes one step, so a screen
// closed at once (as the library's switch-off does) goes at the next frame instead of staying.
class PromoTransition {
public:
    struct Progress {
        float value = 0;
        bool closed = false; // a closing has just ended
    };

    void Open(float duration) { Start(duration, true); }
    void Close(float duration) { Start(duration, false); }
    bool IsActive() const { return active; }
    bool IsIntransition() const { return timer > 0; }
    // Nothing once the transition has ended.
    std::optional<Progress> Step(float realSeconds);
    // A step as a fade: the group's alpha follows the value, and the screen is shut when a closing ends.
    void Fade(float realSeconds, engine::Panel* group, engine::SceneObject& screen);

private:
    void Start(float duration, bool open);

    float duration = 0;
    float timer = 0;
    bool active = false;
    bool running = false;
};

} // namespace TXP
