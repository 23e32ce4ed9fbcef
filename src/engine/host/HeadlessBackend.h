#pragma once

#include "engine/host/Backend.h"
#include "engine/platform/LinkOpener.h"

namespace engine {

// No window, no drawing, no sound: a fixed frame step without pacing, for tests, CI and the auto-play bot.
class HeadlessBackend : public Backend {
public:
    static constexpr float FrameStep = 1.0f / 60.0f;

    // Without a window nobody reads a browser: links are recorded and logged.
    bool Open() override
    {
        LinkOpener::Record();
        return true;
    }
    bool PumpEvents(Runtime&) override { return true; }
    float FrameSeconds() override { return FrameStep; }
    void Present(Runtime&) override {}
};

} // namespace engine
