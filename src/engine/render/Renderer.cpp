#include "engine/render/Renderer.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/ViewCulling.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Layers.h"


namespace engine {

const std::shared_ptr<Material>& Renderer::SharedMaterial() const
{
    static const std::shared_ptr<Material> none;
    return materials.empty() ? none : materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    if (materials.empty()) {
        materials.push_back(std::move(material));
        instanced.push_back(false);
        return;
    }
    materials.front() = std::move(material);
    instanced.front() = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list)
{
    materials = std::move(list);
    instanced.assign(materials.size(), false);
}

std::shared_ptr<Material> Renderer::GetMaterial()
{
    const auto& own = Materials();
    return own.empty() ? nullptr : own.front();
}

const std::vector<std::shared_ptr<Material>>& Renderer::Materials()
{
    for (size_t i = 0; i < materials.size(); ++i)
        if (!instanced[i] && materials[i]) {
            auto copy = std::make_shared<Material>(*materials[i]);
            copy->SetName(materials[i]->Name() + " (Instance)");
            materials[i] = std::move(copy);
            instanced[i] = true;
        }
    return materials;
}

bool Renderer::OnCameraLayer(uint32_t cullingMask) const
{
    const int layer = Object().Layer();
    return layer >= 0 && layer < Layers::Count && (cullingMask >> layer & 1u) != 0;
}

bool Renderer::IsVisibleTo(const Camera& camera) const
{
    return drawing && IsActiveAndEnabled() && OnCameraLayer(camera.CullingMask()) && camera.IsVisible(WorldBounds());
}

bool Renderer::IsDrawnBy(const ViewCulling& view) const
{
    return drawing && IsActiveAndEnabled() && OnCameraLayer(view.CullingMask()) && view.Sees(WorldBounds());
}

bool Renderer::IsVisible() const
{
    for (const Camera* camera : Camera::AllCameras())
        if (IsVisibleTo(*camera))
            return true;
    return false;
}

void Renderer::ReadFields(FieldReader& f)
{
    std::string path;
    if (f.Read("material", path))
        SetSharedMaterial(Material::Load(path));
    std::vector<std::string> paths;
    if (std::vector<std::shared_ptr<Material>> shared; f.ReadShared("materials", shared)) {
        SetSharedMaterials(std::move(shared));
    } else if (f.Read("materials", paths)) {
        std::vector<std::shared_ptr<Material>> list;
        for (const auto& p : paths)
            list.push_back(Material::Load(p));
        SetSharedMaterials(std::move(list));
    }
    f.Read("drawing", drawing);
    f.Read("sortingOrder", sortingOrder);
}

void Renderer::WriteFields(FieldWriter& f) const
{
    // The slots as they are, a renderer's own copies included (the copy makes its own on first ask).
    f.WriteShared("materials", materials);
    f.Write("drawing", drawing);
    f.Write("sortingOrder", sortingOrder);
}

void RegisterRenderComponents()
{
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    ComponentRegistry::Register<TextMesh>("TextMesh");
}

} // namespace engine
