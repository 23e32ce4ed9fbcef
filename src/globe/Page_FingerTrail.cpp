#include "globe/Page_FingerTrail.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

void Page_FingerTrail::InitSelf()
{
    Object().SetActive(true);
    engine::Node* trail = GetNode().Find("TRAIL");
    if (!trail) {
        engine::Log::Warning("Page_FingerTrail " + GetNode().Path() + ": no child TRAIL");
        return;
    }
    pivotTrail = &trail->Object();
    engine::MeshRenderer* renderer = trail->Object().GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        engine::Log::Warning("Page_FingerTrail " + trail->Path() + ": no mesh renderer");
        return;
    }
    // The ribbon is rebuilt in place, so the trail gets a mesh of its own rather than a shared file's.
    mesh = std::make_shared<engine::Mesh>("TRAIL");
    renderer->SetSharedMesh(mesh);
}

} // namespace game
