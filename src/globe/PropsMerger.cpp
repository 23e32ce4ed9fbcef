/*
 * Swaps the shared materials of a region's merged solids and shadows, finding each renderer by a
 * fixed path below the merger.
 */
#include "globe/PropsMerger.h"

#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace game {

namespace {

// A null material returns before the lookup, so it never warns. A missing node and a node without
// a renderer give the same warning, and the other mesh is still handled.
void SetOn(const engine::Node& merger, const char* path, std::shared_ptr<engine::Material> material)
{
    if (!material)
        return;
    const engine::Node* node = merger.Find(path);
    engine::Renderer* renderer = node ? node->Object().GetComponent<engine::Renderer>() : nullptr;
    if (!renderer) {
        engine::Log::Warning("Props " + merger.Path() + ": no renderer at \"" + path + "\"");
        return;
    }
    renderer->SetSharedMaterial(std::move(material));
}

} // namespace

void PropsMerger::SetMaterial(std::shared_ptr<engine::Material> matSolid, std::shared_ptr<engine::Material> matShadow)
{
    SetOn(GetNode(), SolidsPath, std::move(matSolid));
    SetOn(GetNode(), ShadowsPath, std::move(matShadow));
}

} // namespace game
