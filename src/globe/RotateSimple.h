#pragma once

#include "engine/scene/Component.h"

namespace game {

// Spins its node about its own axes at set degrees per second.
class RotateSimple : public engine::Component {
public:
    float rotateSpeedX = 0;
    float rotateSpeedY = 10;
    float rotateSpeedZ = 0;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void Tick() override;
};

} // namespace game
