#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {
class FieldReader;
class Material;
} // namespace engine

namespace game {

// A plain sun driver for scenes without the theme: feeds its materials the sun's place and a narrow
// sunset band measured at the globe's outline, and fades the sun disc in at sunset.
class SunControl : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Material>> materialsWithSunPos;
    std::shared_ptr<engine::Material> materialSun;
    engine::Rgba sunsetColor {1, 1, 1, 1};
    float strength = 1;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
};

} // namespace game
