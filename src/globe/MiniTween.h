#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <map>

namespace engine {
class Node;
class SceneObject;
}

namespace game {

// Turns nodes to a target world rotation over a time; one turn per node, a new call restarts it.
class MiniTween : public engine::Component {
public:
    struct RotState {
        engine::Quat rot0 = engine::math::Identity();
        engine::Quat rot1 = engine::math::Identity();
        float timer = 0;
        float time = 0;
        engine::Handle<engine::SceneObject> owner;
    };

    static inline MiniTween* instance = nullptr;
    static inline std::map<engine::Node*, RotState> currentRotTweens;

    static void RotateTo(engine::Node& node, engine::Quat target, float time);
    static void Reset();

protected:
    void OnBegin() override;
    void OnHidden() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Rotate(engine::Node* node);
};

} // namespace game
