#pragma once

#include "engine/host/HeadlessBackend.h"
#include "engine/host/Host.h"
#include "engine/host/HostOptions.h"
#include "engine/scene/Runtime.h"
#include "engine/sdl/SdlBackend.h"

#include <iostream>
#include <memory>

// What both executables do before their own start: the host's switches read, the backend picked, the
// frames run; start registers the content types and loads the first scenes, given the switches.
namespace app {

constexpr int64_t ScreenshotFrames = 5;

inline std::unique_ptr<engine::Backend> MakeBackend(engine::HostOptions& options)
{
    if (options.headless)
        return std::make_unique<engine::HeadlessBackend>();
    if (options.screenshot && options.frames < 0)
        options.frames = ScreenshotFrames;
    return std::make_unique<engine::SdlBackend>(options.screenshot, options.frames);
}

template <class Start>
int RunHost(int argc, char** argv, Start start)
{
    std::string error;
    auto options = engine::HostOptions::Parse(argc, argv, error);
    if (!options) {
        std::cerr << error << '\n' << engine::HostOptions::Usage(argv[0]);
        return 2;
    }
    if (options->help) {
        std::cout << engine::HostOptions::Usage(argv[0]);
        return 0;
    }
    auto backend = MakeBackend(*options);
    engine::Host host(*options, std::move(backend));
    return host.Run([&](engine::Runtime& runtime) { start(runtime, *options); });
}

} // namespace app
