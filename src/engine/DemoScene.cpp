#include "engine/DemoScene.h"

#include "engine/ComponentRegistry.h"
#include "engine/DemoShape.h"
#include "engine/EngineSystems.h"
#include "engine/Runtime.h"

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
