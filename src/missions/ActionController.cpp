#include "missions/ActionController.h"

#include "characters/CharacterController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/CameraController.h"

#include "world/City.h"
#include "world/CityController.h"

#include "core/Utils.h"

#include "engine/render/Camera.h"

#include <string>

namespace game {

engine::Vec3 ActionController::FindPositionFromParam(const Act& action, std::string_view param)
{
    if (const City* city = CityController::FindCityByName(param))
        return city->geopos.GetWorldPos();
    if (param == "Player")
        if (const CharacterController* avatar = NPCController::player.Get())
            return avatar->GetNode().Position();
    if (param == "Camera")
        if (const engine::Camera* camera = CameraController::mainCamera.Get())
            return camera->GetNode().Position();
    if (const NPC* npc = NPCController::FindNPCByName(param))
        return npc->GetNode().Position();
    Utils::LogError("Error in action command " + std::string(Act::TypeName(action.type)) + ": Target named '"
        + std::string(param) + "' must be city, npc, 'Player' or 'Camera'.");
    return {0, 0, 0};
}

} // namespace game
