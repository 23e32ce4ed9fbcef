#include "missions/MissionController.h"

#include "missions/Mission.h"

#include "core/Utils.h"

namespace game {

Mission* MissionController::FindMissionByTitle(std::string_view title)
{
    for (const auto& mission : missions)
        if (Utils::EqualsIgnoreCase(mission->title, title))
            return mission.get();
    return nullptr;
}

void MissionController::Reset() { missions.clear(); }

} // namespace game
