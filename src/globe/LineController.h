#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace game {

// A line on the interface plane from its node toward a target, drawn progress of the way there.
class LineController : public engine::Component {
public:
    engine::Vec3 targetPos {0, 0, 0};
    float progress = 0;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;

private:
    void Redraw() const;
};

} // namespace game
