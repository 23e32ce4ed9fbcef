#include "globe/Cessna.h"

#include "globe/CameraController.h"

#include "world/GeoPos.h"

#include "core/Menu.h"

#include "engine/audio/SoundSource.h"
#include "engine/base/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

void Cessna::Tick()
{
    if (!soundStarted)
        StartSound();
    if (Menu::GetState() == Menu::State::HelicopterMode && Object().Name().find(FollowedName) != std::string::npos)
        CarryCamera();
}

void Cessna::StartSound()
{
    auto* source = GetComponent<engine::SoundSource>();
    if (engine::Time::time <= 1 || !source || !source->Enabled())
        return;
    source->Play();
    soundStarted = true;
}

void Cessna::CarryCamera() const
{
    CameraController* camera = CameraController::instance;
    if (!camera)
        return;
    const engine::Node& node = GetNode();
    const GeoPos at(node.Position());
    camera->cameraGeoPos = at.GetElevated(CameraAltitude);
    camera->cameraTilt.y = CameraTilt;
    camera->cameraBearing = at.GetBearingFromDir(node.Forward());
    CameraController::ApplyFocusToGlobe();
}

} // namespace game
