#include "characters/AnimationEventProxy.h"

#include "globe/CameraController.h"

namespace game {

void AnimationEventProxy::StartCameraRumble()
{
    CameraController::StartRumble(RumbleAmount, RumbleFrequency, RumbleSeconds);
}

void AnimationEventProxy::OnAnimationEvent(std::string_view function)
{
    if (function == "StartCameraRumble")
        StartCameraRumble();
}

} // namespace game
