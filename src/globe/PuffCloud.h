#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace game {

// One pooled cloud puff: grows, lives, swells and shrinks away in four timed phases while it drifts
// outward and slows down, then hides itself and is idle in its manager's pool again.
class PuffCloud : public engine::Component {
public:
    float sizeA = 0;
    float sizeB = 1;
    float sizeC = 1.1f;
    float sizeD = 1.4f;
    float sizeE = 0;
    float growTime = 1;
    float lifeTime = 1;
    float anticipateTime = 1;
    float disappearTime = 1;
    engine::Vec3 velocity {0, 1, 0};
    float drag = 0.9f;

    // In use from DoPuff until the last size phase ends.
    bool IsActive() const { return !scaleDone; }
    // The puff's object must be shown first: its sequences run on it.
    void DoPuff();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

private:
    engine::Sequence Sequence_Scale();
    engine::Sequence Sequence_Drift();
    engine::Sequence Sequence_Phase(float from, float to, float duration);

    bool scaleDone = true;
};

} // namespace game
