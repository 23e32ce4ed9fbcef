#pragma once

#include "engine/base/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen; positions in screen pixels with the origin at the bottom left. A touch that
// ended or was cancelled is reported in that frame and is gone in the next.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position {0, 0};
    Vec2 deltaPosition {0, 0}; // since the previous frame; zero in the frame it began
    float deltaTime = 0;       // seconds since the previous frame; zero in the frame it began
    float time = 0;            // when it began
};

enum class Key { Left, Right, Up, Down, Home, End, H, M, N, Escape, Count };

// The frame's input state. The host (the window backend, or a test's script) feeds raw events
// between frames; BeginFrame, run first in each frame, turns them into this frame's facts.
class Input {
public:
    // Mouse: button 0 is the left button.
    static Vec2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static float MouseScrollDelta();

    static int TouchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& Touches();

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // Raw events from the host.
    static void FeedMouseMove(Vec2 position);
    static void FeedMouseButton(int button, bool pressed);
    static void FeedScroll(float delta);
    static void FeedTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void FeedKey(Key key, bool pressed);

    static void BeginFrame(float time, float deltaTime);
    static void Reset();
};

} // namespace engine
