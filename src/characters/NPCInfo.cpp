#include "characters/NPCInfo.h"

#include "engine/platform/Localization.h"

namespace game {

std::string NPCInfo::GetDecoratedName(std::string_view prepend, std::string_view append) const
{
    return std::string(prepend) + engine::Localization::Get(name) + std::string(append);
}

// The progression graph and the trunk's characters tab hear of it once they exist.
void NPCInfo::Acquire() { acquired = true; }

} // namespace game
