#include "tools/globebuilder/GlobeBuilderComponents.h"

#include "globe/GlobeComponents.h"

#include "engine/EngineSystems.h"
#include "engine/host/HeadlessBackend.h"
#include "engine/host/Host.h"
#include "engine/host/HostOptions.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/sdl/SdlBackend.h"

#include <cstdlib>
#include <iostream>
#include <string>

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

// The development scenes are the tools' only scenes; the game's build never lists them. GLOBEBUILDER_SCENE
// picks one of scenes/dev (the globe bake runs "BakeGlobe"), else the globe builder's.
void StartTools(engine::SceneManager& scenes)
{
    const char* chosen = std::getenv("GLOBEBUILDER_SCENE");
    const std::string name = chosen && *chosen ? chosen : "GlobeBuilder";
    scenes.AddContentSceneToBuild(name, "scenes/dev/" + name);
    if (engine::Scene* scene = scenes.LoadScene(name))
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
        game::RegisterGlobeComponents();
        game::RegisterGlobeBuilderComponents();
        StartTools(runtime.Scenes());
    });
}
