#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {
class Material;
}

namespace game {

// Gives a material the colour a clip animates on this component.
class AnimatedMaterialColor : public engine::Component {
public:
    std::shared_ptr<engine::Material> mat;
    engine::Rgba color {1, 1, 1, 1};

    void ApplyNow() const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void LateTick() override { ApplyNow(); }
};

} // namespace game
