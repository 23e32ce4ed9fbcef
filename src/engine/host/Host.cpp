#include "engine/host/Host.h"

#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Runtime.h"

#include <csignal>

namespace engine {

namespace {

extern "C" void OnSignal(int) { Device::RequestQuit(); }

} // namespace

int Host::Run(const std::function<void(Runtime&)>& start)
{
    if (options.dataDir)
        FileSystem::SetDataFolder(*options.dataDir);
    Log::OpenFile((FileSystem::DataFolder() / "log.txt").string());
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Log::Message("Starting " + Device::AppVersion());
    const int errorsBefore = Log::ErrorCount();
    if (!backend->Open()) {
        Log::Error("The platform backend could not start");
        return 1;
    }
    if (options.clock)
        WallClock::SetFixed(options.clock->local, options.clock->utcOffsetMinutes);
    {
        Runtime runtime;
        start(runtime);
        for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            if (Device::QuitRequested() || !backend->PumpEvents(runtime))
                break;
            runtime.Step(backend->FrameSeconds());
            if (options.clock)
                WallClock::Advance(backend->FrameSeconds());
            backend->Present(runtime);
        }
        runtime.AppQuit();
    }
    backend->Close();
    Log::Message("Stopped");
    Log::CloseFile();
    return Log::ErrorCount() > errorsBefore ? 1 : 0;
}

} // namespace engine
