#pragma once

#include "engine/animation/Tween.h"
#include "engine/base/Easing.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Node;
}

namespace game {

// One tween of its object, configured in content and started by a content callback.
class TweenController : public engine::Component {
public:
    enum class Action { Move, MoveLocal, Rotate, RotateLocal, Scale };
    enum class ValueMode { ABSOLUTE = 0, RELATIVE_TO_CURRENT = 1, RELATIVE_TO_MONEY = 2 };

    Action action = Action::Move;
    engine::Ease easeType = engine::Ease::InOutCirc;
    engine::TweenLoop loopType = engine::TweenLoop::None;
    float delay = 0;
    float time = 1;
    ValueMode fromMode = ValueMode::RELATIVE_TO_CURRENT;
    ValueMode toMode = ValueMode::ABSOLUTE;
    engine::Vec3 fromValue {0, 0, 0};
    engine::Vec3 toValue {0, 0, 0};
    engine::Tween id;

    engine::Tween Play();
    // The position the action moves (local or world); zero for the other actions.
    engine::Vec3 GetCurrentValue(const engine::Node& node) const;
    engine::Vec3 AdjustValue(ValueMode mode, engine::Vec3 value) const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;
};

} // namespace game
