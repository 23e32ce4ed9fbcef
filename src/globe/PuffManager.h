#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

class PuffCloud;

// Scenery that throws bursts of cloud puffs into the air from a fixed spot, one puff a frame, from a
// pool of copies of a few source puffs built once when it begins.
class PuffManager : public engine::Component {
public:
    int bufferSize = 100;
    std::vector<engine::Handle<PuffCloud>> sourceClouds;
    float puffInterval = 2;
    float puffIntervalRandomRangeMin = 0.9f;
    float puffIntervalRandomRangeMax = 1.1f;
    engine::Handle<engine::SceneObject> spawnPos;
    float unitSphereUpFactor = 10;
    int puffAmount = 10;
    float puffVelocityRandomRangeMin = 0.5f;
    float puffVelocityRandomRangeMax = 3;

    const std::vector<engine::Handle<PuffCloud>>& Pool() const { return cloudBuffer; }

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnBegin() override;
    void Tick() override;

private:
    engine::Sequence Sequence_Burst();
    PuffCloud* FirstIdle() const;
    void Release(PuffCloud& puff) const;

    std::vector<engine::Handle<PuffCloud>> cloudBuffer;
    float puffTime = 0;
};

} // namespace game
