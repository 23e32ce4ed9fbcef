#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {
class Material;
}

namespace game {

// Copies the overlay's hole and ring, as clips animate them, to the overlay material.
class UiPeepHole : public engine::Component {
public:
    std::shared_ptr<engine::Material> mat;
    engine::Rgba color {0, 0, 0, 1};
    engine::Rgba ringColor {1, 1, 1, 1};
    engine::Rgba holeColor {0, 0, 0, 0};
    // UI units.
    engine::Vec3 holePos {0, 0, 0};
    float holeRadius = 100;
    float ringWidth = 0;
    float transitionWidth = 1;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
};

} // namespace game
