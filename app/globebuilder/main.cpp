#include "../RunHost.h"

#include "tools/globebuilder/GlobeBuilderComponents.h"

#include "globe/GlobeComponents.h"

#include "engine/EngineSystems.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <cstdlib>
#include <string>

namespace {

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
    return app::RunHost(argc, argv, [](engine::Runtime& runtime, const engine::HostOptions&) {
        engine::EngineSystems::Install();
        game::RegisterGlobeComponents();
        game::RegisterGlobeBuilderComponents();
        StartTools(runtime.Scenes());
    });
}
