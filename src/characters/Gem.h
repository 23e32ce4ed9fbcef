#pragma once

#include "world/GeoPos.h"

#include "engine/base/DateTime.h"
#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {
class Animation;
}

namespace game {

// One pooled gem on the globe: it waits to be tapped or collects itself, plays its pickup and then adds
// one gem.
class Gem : public engine::Component {
public:
    enum class State : int32_t { OFF = 0, IDLE = 1, CLICKED = 2, SHOWN = 3, COLLECTED = 4 };

    // Seconds from the automatic pickup's start to the credit, without and with an orbit node.
    static constexpr float PickupSeconds = 0.75f;
    static constexpr float OrbitPickupSeconds = 2.25f + PickupSeconds;
    static constexpr float TapPickupSeconds = 2;

    GeoPos geopos;
    float autoCollectTimer = 0;
    engine::DateTime timeOfCreation;
    State state = State::OFF;
    engine::Handle<engine::SceneObject> pivotRotateAround;

    engine::Node& GetGemPivot() const;
    // The automatic pickup.
    void Collect();
    // The pickup by tap.
    void CollectFromGround();
    void Dissolve();
    double Age() const;
    engine::Animation* Anim() const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void Tick() override;

private:
    void BeginPickup();
    void AttachGreenLight();
    void Credit();

    engine::Sequence Sequence_Pickup();
    engine::Sequence Sequence_PickupFromGround();
};

} // namespace game
