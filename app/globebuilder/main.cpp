#include "tools/globebuilder/GlobeBuilderComponents.h"

#include "engine/EngineSystems.h"
#include "engine/host/HeadlessBackend.h"
#include "engine/host/Host.h"
#include "engine/host/HostOptions.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/sdl/SdlBackend.h"

#include <iostream>

namespace {

constexpr int64_t ScreenshotFrames = 5;

std::unique_ptr<engine::Backend> MakeBackend(engine::HostOptions& options)
{
    if (options.headless)
        return std::make_unique<engine::HeadlessBackend>();
    if (options.screenshot && options.frames < 0)
        options.frames = ScreenshotFrames;
    return std::make_unique<engine::SdlBackend>(options.screenshot, options.frames);
}

// The development scene is the tools' only scene; the game's build never lists it.
void StartTools(engine::SceneManager& scenes)
{
    scenes.AddContentSceneToBuild("GlobeBuilder", "scenes/dev/GlobeBuilder");
    if (engine::Scene* scene = scenes.LoadScene("GlobeBuilder"))
        scenes.SetActiveScene(*scene);
}

} // namespace

int main(int argc, char** argv)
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
    return host.Run([](engine::Runtime& runtime) {
        engine::EngineSystems::Install();
        game::RegisterGlobeBuilderComponents();
        StartTools(runtime.Scenes());
    });
}
