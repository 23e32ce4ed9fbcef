/*
 * Toggles shaders once, when the component begins, and keeps no record of what it changed.
 */
#include "globe/RenderStaticObjects.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

namespace game {

void RenderStaticObjects::ReadFields(engine::FieldReader& fields) { fields.Ref("staticObjectsInScene", staticObjectsInScene); }

void RenderStaticObjects::OnBegin()
{
    for (const auto& handle : staticObjectsInScene) {
        const engine::SceneObject* object = handle.Get();
        const auto* renderer = object ? object->GetComponentInChildren<engine::Renderer>(true) : nullptr;
        const auto material = renderer ? renderer->SharedMaterial() : nullptr;
        // Objects without a renderer or material are passed over. Whatever is not AvatarShader
        // becomes AvatarShader, even if it was not VertexColorShader before.
        if (material)
            material->SetShader(material->Shader() == AvatarShader ? VertexColorShader : AvatarShader);
    }
}

} // namespace game
