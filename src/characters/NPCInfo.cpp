/*
 * Builds a character's shown name and marks the character acquired, telling whichever hooks are
 * present.
 */
#include "characters/NPCInfo.h"

#include "world/TrunkHooks.h"

#include "core/DependencyHooks.h"
#include "core/Hook.h"

#include "engine/platform/Localization.h"

namespace game {

std::string NPCInfo::GetDecoratedName(std::string_view prepend, std::string_view append) const
{
    return std::string(prepend) + engine::Localization::Get(name) + std::string(append);
}

void NPCInfo::Acquire()
{
    acquired = true;
    // Each hook is optional; the flag is set first, so they already see it in place.
    if (auto* graph = Hook<DependencyHooks>::Get())
        graph->SetCharacterAcquired(name);
    if (auto* trunk = Hook<TrunkHooks>::Get())
        trunk->AcquireCharacter(*this);
}

} // namespace game
