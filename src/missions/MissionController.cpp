#include "missions/MissionController.h"

#include "missions/Mission.h"

#include "characters/NPC.h"

#include "core/Utils.h"

#include "engine/base/Log.h"

namespace game {

Mission* MissionController::FindMissionByTitle(std::string_view title)
{
    for (const auto& mission : missions)
        if (Utils::EqualsIgnoreCase(mission->title, title))
            return mission.get();
    return nullptr;
}

std::string MissionController::GetTranslation(std::string_view key)
{
    const auto row = translation.find(key);
    if (row == translation.end()) {
        engine::Log::Error("Error: mission_translation has no entry for key = '" + std::string(key) + "'");
        return {};
    }
    const std::vector<std::string>& texts = row->second;
    if (texts.empty())
        return {};
    const size_t index = current_language_idx < 0 ? 0 : size_t(current_language_idx);
    return index < texts.size() ? texts[index] : texts.front();
}

bool MissionController::SpawnMission(Mission& mission)
{
    if (!mission.pickupCity || !mission.npc)
        return false;
    mission.available = true;
    return true;
}

void MissionController::StartMission(Mission& mission) { mission.in_progress = true; }

void MissionController::Reset()
{
    missions.clear();
    translation.clear();
    current_language_idx = 0;
}

} // namespace game
