/*
 * Derives the paths a type's template and mesh are looked up by, and books an acquisition. Acquire
 * raises the type's own count first, then tells the dependency graph and the trunk, each of which
 * is skipped when its hook is not set.
 */
#include "characters/ItemType.h"

#include "world/TrunkHooks.h"

#include "core/DependencyHooks.h"
#include "core/Hook.h"

namespace game {

std::string ItemType::StrippedName() const
{
    // "St. Hat" becomes "StHat".
    std::string stripped;
    for (const char c : name)
        if (c != ' ' && c != '.')
            stripped += c;
    return stripped;
}

std::vector<std::string> ItemType::TemplatePaths() const
{
    std::vector<std::string> paths {relative_path + StrippedName(), relative_path + name, relative_path + file_name};
    if (isWonderPiece)
        paths.push_back(relative_path + file_name_variant);
    return paths;
}

std::vector<std::string> ItemType::ModelPaths() const
{
    const std::string folder = relative_path + "models/";
    return {folder + StrippedName(), folder + name, folder + file_name};
}

// A piece's node in the graph is a WONDER_PIECE one, so marking it by ITEM finds nothing there.
void ItemType::Acquire()
{
    ++num_acquired;
    if (auto* graph = Hook<DependencyHooks>::Get())
        graph->SetItemAcquired(name);
    auto* trunk = Hook<TrunkHooks>::Get();
    if (!trunk)
        return;
    // The wearable test comes first, so a wearable piece would go to the trunk as a hat.
    if (wearable)
        trunk->AcquireHat(*this);
    else if (isWonderPiece)
        trunk->AcquirePiece(*this);
    else
        trunk->AcquireItem(*this);
}

} // namespace game
