#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {
class Material;
class MeshRenderer;
class SceneObject;
}

namespace game {

// Ties the globe to the player's finger: drags spin the camera with momentum, pinch and wheel change
// its altitude. At start-up it makes the globe scene known.
class GlobeInteraction : public engine::Component {
public:
    static GlobeInteraction* instance;
    static constexpr float earth_radius = 6;
    static constexpr float MinAltitude = 1;
    static constexpr float MaxAltitude = 12;
    static inline bool isZoomable = true;
    static inline engine::Vec2 spinSpeedAvg {0, 0};
    static inline engine::Vec3 unappliedSpin {0, 0, 0};
    static inline float unappliedZoom = 0;

    static void Reset();

    // Keeps the globe's node for positions on it and loads "Globe" unless it is loaded or a loader will.
    static void LoadGlobeScene();
    // One frame of globe control. Without input a stored spin still rolls on, but nothing new is taken.
    static void PerformGlobeDragging(bool allowInput);
    static void StopGlobeRoll();

    // Leaves the shared tree and cloud materials unbent.
    void ResetMaterialProperties() const;

    engine::SceneObject* PivotGlobe() const { return pivotGlobe.Get(); }

    // The rendered globe's object in the "Globe" scene, set by its surface when it starts.
    engine::Handle<engine::SceneObject> pivotGlobeGfx;
    engine::Handle<engine::MeshRenderer> meshHorizon;
    std::shared_ptr<engine::Material> matTrees;
    std::shared_ptr<engine::Material> matTreesWhite;
    std::shared_ptr<engine::Material> matClouds;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnCreate() override;
    void OnBegin() override;
    void Tick() override;
    void OnRemoved() override;
    void OnAppQuit() override;

private:
    void BendAlongSpin() const;
    static void ApplyZoom(bool allowInput);

    engine::Handle<engine::SceneObject> pivotGlobe;
};

} // namespace game
