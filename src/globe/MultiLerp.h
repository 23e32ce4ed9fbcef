#pragma once

#include "engine/animation/AnimationTarget.h"
#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Node;
class SceneObject;
}

namespace game {

// Places a flying object between its origin and several moving targets (the status bar's counters and
// trunk, a point before the camera, an orbit round a pivot or the player) by weights that clips animate.
class MultiLerp : public engine::Component, public engine::AnimationTarget {
public:
    float progressToMoney = 0;
    float progressToStars = 0;
    float progressToGems = 0;
    float progressToItems = 0;
    float progressToCamFront = 0;
    float progressToPlayer = 0;
    float progressToPivot = 0;
    float progressToOrigPoint = 0;
    // Angles in radians.
    float rotAroundPlayer = 0;
    float distAroundPlayer = 0;
    float heightAroundPlayer = 0;
    float rotAroundPivot = 0;
    float distAroundPivot = 0;
    float heightAbovePivot = 0;
    engine::Vec3 defaultLocalPos {0, 0, 0};
    engine::Vec3 camFrontLocalPos {0, 0, 0};
    engine::Handle<engine::SceneObject> targetPivot;
    engine::Vec3 origPoint {0, 0, 0};

    // The point 3 units along the main camera's ray through the interface node; zero for no node.
    static engine::Vec3 ConvertUiPivotToWorldPos(const engine::Node* uiPivot);

    // Clips drive the weights and the orbit values by their field names.
    bool SetAnimatedFloat(std::string_view property, float value) override;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnShown() override;
    void LateTick() override;

private:
    engine::Vec3 PlayerPoint() const;
    engine::Vec3 PivotPoint() const;
};

} // namespace game
