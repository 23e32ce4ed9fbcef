#pragma once

#include "engine/HostOptions.h"

#include <functional>

namespace engine {

class Runtime;

// Runs the game without a window: a fixed frame step, no drawing, no sound. Used by tests, CI and
// the auto-play bot; the window host shares everything but the backend.
class HeadlessHost {
public:
    static constexpr float FrameStep = 1.0f / 60.0f;

    explicit HeadlessHost(HostOptions options) : options(std::move(options)) {}

    // Sets up the data folder and the log, makes the runtime, lets start add the game's scenes, then
    // steps frames until the frame limit or a quit request. Returns the process exit code.
    int Run(const std::function<void(Runtime&)>& start);

private:
    HostOptions options;
};

} // namespace engine
