#include "missions/MissionController.h"

#include "engine/base/Log.h"

namespace game {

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

void MissionController::Reset()
{
    translation.clear();
    current_language_idx = 0;
}

} // namespace game
