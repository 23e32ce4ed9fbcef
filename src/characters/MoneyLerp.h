#pragma once

#include "engine/animation/AnimationTarget.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {
class Node;
}

namespace game {

// Carries a decorative object from where it stands toward the coin or star counter; a clip drives
// "progress" (0 to 1), "sideways" (world units) and "rotation" (degrees about the world's vertical).
class MoneyLerp : public engine::Component, public engine::AnimationTarget {
public:
    enum class ProgressTarget : int32_t { MONEY = 0, STAR = 1, CAMERAFRONT = 2 };

    float progress = 0;
    float sideways = 0;
    float rotation = 0;
    ProgressTarget progressTarget = ProgressTarget::MONEY;
    engine::Vec3 origPoint {0, 0, 0};

    // The point 3 units along the main camera's ray through the interface node; zero for no node.
    static engine::Vec3 ConvertUiPivotToWorldPos(const engine::Node* ui_pivot);

    bool SetAnimatedFloat(std::string_view property, float value) override;
    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void Tick() override;
};

} // namespace game
