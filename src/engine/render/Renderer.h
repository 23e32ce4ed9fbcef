#pragma once

#include "engine/base/Bounds.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class FieldWriter;

class Camera;
class Material;
class ViewCulling;

// What every drawn component has: a drawing switch, material slots and world bounds for culling.
// Slots start out shared; asking for Materials() replaces each shared slot by this renderer's own
// copy (named "<name> (Instance)") the first time, so later writes touch only this object, and from
// then on SharedMaterial() answers that copy too.
class Renderer : public Component {
public:
    // Drawing off keeps the component running but leaves it undrawn and invisible to every camera.
    bool IsDrawing() const { return drawing; }
    void SetDrawing(bool value) { drawing = value; }

    // Slot 0; null when the renderer has no material. The reference stands until the slots change.
    const std::shared_ptr<Material>& SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);
    // This renderer's own copy of slot 0 (null without a material) and of every slot.
    std::shared_ptr<Material> GetMaterial();
    const std::vector<std::shared_ptr<Material>>& Materials();

    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order) { sortingOrder = order; }

    virtual Bounds WorldBounds() const = 0;
    // Drawing, active, on a layer the camera draws and inside its view.
    bool IsVisibleTo(const Camera& camera) const;
    // The same for drawing: also out of view behind the camera's occluder.
    bool IsDrawnBy(const ViewCulling& view) const;
    // Seen by any enabled camera.
    bool IsVisible() const;

    // "material": path, "materials": [paths], "drawing": bool, "sortingOrder": int.
    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    Renderer() = default;
    bool OnCameraLayer(uint32_t cullingMask) const;

private:
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<bool> instanced;
    int sortingOrder = 0;
    bool drawing = true;
};

// Makes the render model's components creatable from content: Camera, Light, MeshRenderer,
// SkinnedMeshRenderer, LineRenderer, TextMesh.
void RegisterRenderComponents();

} // namespace engine
