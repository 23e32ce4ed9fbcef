#pragma once

#include "world/GeoPos.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>

namespace engine {
class Animation;
class Material;
class MeshRenderer;
class ParticleSystem;
}

namespace game {

// One pooled star on the globe, green or gold: it collects itself soon after its spawn (or by a tap),
// plays its pickup and then adds its value to the stars.
class Star : public engine::Component {
public:
    enum class State : int32_t { OFF = 0, IDLE = 1, CLICKED = 2, SHOWN = 3, COLLECTED = 4 };

    // Seconds from the pickup's start to the credit, without and with an orbit node.
    static constexpr float PickupSeconds = 1.5f;
    static constexpr float OrbitPickupSeconds = 3;

    GeoPos geopos;
    float autoCollectTimer = 0;
    State state = State::OFF;
    engine::Handle<engine::SceneObject> pivotRotateAround;
    bool rotateWide = false;
    engine::Handle<engine::MeshRenderer> model;
    std::shared_ptr<engine::Material> matGreen;
    std::shared_ptr<engine::Material> matGold;
    bool isGold = false;
    int32_t value = 1;
    engine::Handle<engine::ParticleSystem> particleGlow;

    engine::Node& GetStarPivot() const;
    void Collect();
    void SetColor(bool gold);
    void Dissolve();
    void OnHitInterface() {}
    engine::Animation* Anim() const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

private:
    bool ShowsGreen() const;
    void Credit();

    engine::Sequence Sequence_Pickup();
};

} // namespace game
