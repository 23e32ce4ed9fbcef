#include "engine/HeadlessHost.h"

#include "engine/Device.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

#include <csignal>

namespace engine {

namespace {

extern "C" void OnSignal(int) { Device::RequestQuit(); }

} // namespace

int HeadlessHost::Run(const std::function<void(Runtime&)>& start)
{
    if (options.dataDir)
        FileSystem::SetDataFolder(*options.dataDir);
    Log::OpenFile((FileSystem::DataFolder() / "log.txt").string());
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Log::Message("Starting " + Device::AppVersion() + " headless");
    const int errorsBefore = Log::ErrorCount();
    {
        Runtime runtime;
        start(runtime);
        for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            if (Device::QuitRequested())
                break;
            runtime.Step(FrameStep);
        }
        runtime.AppQuit();
    }
    Log::Message("Stopped");
    Log::CloseFile();
    return Log::ErrorCount() > errorsBefore ? 1 : 0;
}

} // namespace engine
