/*
 * Polls until "Main" exists and is loaded, then requests the developer scene and destroys its own
 * object so the request is not repeated.
 */
#include "tools/dev/DeveloperSceneLoader.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace game {

void DeveloperSceneLoader::Tick()
{
    auto& scenes = engine::Runtime::Get().Scenes();
    const engine::Scene* main = scenes.GetSceneByName("Main");
    if (!main || !main->IsLoaded())
        return;
    scenes.LoadSceneAsync("Developer");
    engine::SceneObject::Destroy(Object());
}

} // namespace game
