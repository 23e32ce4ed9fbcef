#include "characters/LookAtScript.h"

#include "globe/CameraController.h"

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

namespace game {

void LookAtScript::LateTick()
{
    // A development scene without the globe's rig has only its main camera.
    const engine::Camera* camera = CameraController::mainCamera.Get();
    if (!camera)
        camera = engine::Camera::Main();
    if (camera)
        GetNode().LookAt(camera->GetNode().Position());
}

} // namespace game
