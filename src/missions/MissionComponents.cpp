#include "missions/MissionComponents.h"

namespace game {

void RegisterMissionComponents() {}

} // namespace game
