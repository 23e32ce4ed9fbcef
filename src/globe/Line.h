#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace game {

// Two points kept with an object for whoever draws between them; it does nothing itself.
class Line : public engine::Component {
public:
    engine::Vec3 p0 {0, 0, 0};
    engine::Vec3 p1 {0, 0, 0};

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;
};

} // namespace game
