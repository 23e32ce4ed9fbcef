/*
 * Builds one object per spawn point at the start and switches the shader of each. ReadFields loads
 * two lists that are matched by index: the template name at i is instantiated at the position of
 * spawnLocation[i]. OnBegin fills spawnObjectsClone in the same order, then hands each clone to
 * SwapShader with the two shader names.
 */
#include "characters/RenderNpcSpawner.h"

#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

constexpr const char* AvatarShader = "AvatarShader";
constexpr const char* VertexColorOnly = "Vertex Color Only";

// Turns the avatar shader into the plain one and any other shader into the avatar's, so a second
// call on an avatar or plain material undoes the first.
void SwapShader(engine::SceneObject& clone, const std::string& avatar, const std::string& plain)
{
    auto* renderer = clone.GetComponentInChildren<engine::Renderer>(true);
    if (!renderer)
        return;
    const auto material = renderer->GetMaterial();
    if (material)
        material->SetShader(material->Shader() == avatar ? plain : avatar);
}

} // namespace

void RenderNpcSpawner::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("spawnLocation", spawnLocation);
    fields.Read("spawnObjectsTemplate", spawnObjectsTemplate);
}

void RenderNpcSpawner::OnBegin()
{
    shader1 = AvatarShader;
    shader2 = VertexColorOnly;
    // One slot per spawn point, so a skipped index stays an empty handle and later ones keep their
    // place.
    spawnObjectsClone.assign(spawnLocation.size(), {});
    for (size_t i = 0; i < spawnLocation.size(); ++i) {
        const engine::SceneObject* location = spawnLocation[i].Get();
        if (!location || i >= spawnObjectsTemplate.size()) {
            engine::Log::Warning("RenderNpcSpawner: spawn point " + std::to_string(i) + " has no template");
            continue;
        }
        engine::SceneObject* clone = engine::Resources::Instantiate(spawnObjectsTemplate[i]);
        if (!clone)
            continue;
        // Takes the location's position but not its rotation: the clone stands unturned.
        clone->GetNode().SetPositionAndRotation(location->GetNode().Position(), engine::Quat(1, 0, 0, 0));
        spawnObjectsClone[i] = clone;
        SwapShader(*clone, shader1, shader2);
    }
}

} // namespace game
