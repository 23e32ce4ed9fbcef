#pragma once

#include "globe/LenseFlareInfo.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Camera;
class FieldReader;
class Material;
class Mesh;
class MeshRenderer;
class SceneObject;
} // namespace engine

namespace game {

// The sun's lens flare: a strip of textured quads along the line from the sun's screen point through the
// screen centre, fading in while the sun is in view and out while something hides it.
class LenseFlares : public engine::Component {
public:
    // An atlas cell in texture fractions, x and y from the texture's top-left corner.
    struct UvRect {
        float x = 0, y = 0, width = 1, height = 1;
    };

    // The depth in front of the camera at which the quads stand, and the length of the hiding ray.
    static constexpr float QuadDepth = 100;

    std::shared_ptr<engine::Material> mat;
    float fadeSpeed = 20;
    float brightness = 1;
    engine::Handle<engine::SceneObject> root;
    engine::Handle<engine::MeshRenderer> origMeshFilter;
    uint32_t ignoreLayers = 0;
    std::vector<LenseFlareInfo> flares;
    engine::Rgba color {1, 1, 1, 1};
    bool dynamicPropertyUpdate = false;
    float opacity = 0;
    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    std::array<engine::Rgba, 4> colors {};

    static constexpr std::array<UvRect, 11> uv_rects {{
        {0, 0, 1, 0.5f},
        {0, 0.5f, 0.5f, 0.25f},
        {0, 0.75f, 0.5f, 0.25f},
        {0.5f, 0.5f, 0.25f, 0.125f},
        {0.75f, 0.5f, 0.25f, 0.125f},
        {0.5f, 0.625f, 0.25f, 0.125f},
        {0.75f, 0.625f, 0.25f, 0.125f},
        {0.5f, 0.75f, 0.25f, 0.125f},
        {0.75f, 0.75f, 0.25f, 0.125f},
        {0.5f, 0.875f, 0.25f, 0.125f},
        {0.75f, 0.875f, 0.25f, 0.125f},
    }};
    static constexpr std::array<engine::Vec3, 4> corners {{{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}};
    static constexpr std::array<uint32_t, 6> indices {0, 1, 2, 0, 2, 3};

    void ApplyProperties();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void LateTick() override;

private:
    float FadeTarget(const engine::Camera& camera, engine::Vec3 sun) const;
    void PlaceElements(const engine::Camera& camera, engine::Vec3 sun) const;
};

} // namespace game
