#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace game {

// Moves its node along the local z axis with the mouse wheel, easing toward the wheel's distance.
class Zoom : public engine::Component {
public:
    float distance = 0;
    float sensitivityDistance = -7.5f;
    float damping = 2.5f;
    float min = -15;
    float max = -2;
    engine::Vec3 zdistance {0, 0, 0};

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override;
};

} // namespace game
