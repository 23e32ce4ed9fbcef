/*
 * Puts a new empty mesh on the MeshRenderer beside the owner and returns a raw pointer to it; the
 * renderer owns the mesh, so the pointer must not outlive that assignment.
 */
#include "tools/globebuilder/MeshTarget.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

#include <memory>

namespace game {

engine::Mesh* MeshTarget::Fresh(const engine::Component& owner, const char* name)
{
    auto* renderer = owner.GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        engine::Log::Warning("'" + owner.Name() + "' has no MeshRenderer to fill");
        return nullptr;
    }
    auto mesh = std::make_shared<engine::Mesh>(name);
    renderer->SetSharedMesh(mesh);
    return mesh.get();
}

} // namespace game
