#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace game {

// Turns slowly about its own up axis; while the primary button is held the pointer turns it about the
// world axes as well, multiplier degrees per unit of mouse axis.
class Rotate : public engine::Component {
public:
    // The platform's mouse axes count a tenth of a unit per pixel moved.
    static constexpr float AxisPerPixel = 0.1f;

    float multiplier = 10;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnBegin() override;
    void Tick() override;

private:
    engine::Vec2 lastMouse {0, 0};
};

} // namespace game
