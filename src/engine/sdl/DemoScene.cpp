#include "engine/sdl/DemoScene.h"

#include "engine/ComponentRegistry.h"
#include "engine/EngineSystems.h"
#include "engine/Runtime.h"
#include "engine/sdl/DemoShape.h"

namespace engine {

Scene* DemoScene::Load(Runtime& runtime)
{
    EngineSystems::RegisterComponents();
    ComponentRegistry::Register<DemoShape>("DemoShape");
    SceneManager& scenes = runtime.Scenes();
    if (scenes.BuildIndexOf(Name) < 0)
        scenes.AddContentSceneToBuild(Name, ContentPath);
    return scenes.LoadScene(Name);
}

} // namespace engine
