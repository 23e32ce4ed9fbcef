/*
 * Turns nodes toward a target rotation by blending a little further each frame. RotateTo records
 * the turn in a static map keyed by node and starts a sequence on the current instance when the
 * node has no entry yet. The sequence looks its entry up again after each wait, so replacing the
 * entry redirects a running turn and clearing the map ends it.
 */
#include "globe/MiniTween.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

void MiniTween::Reset()
{
    instance = nullptr;
    currentRotTweens.clear();
}

void MiniTween::OnBegin() { instance = this; }

// Its turns stop with its object, so none may stay listed as running.
void MiniTween::OnHidden() { currentRotTweens.clear(); }

void MiniTween::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void MiniTween::RotateTo(engine::Node& node, engine::Quat target, float time)
{
    const auto running = currentRotTweens.find(&node);
    if (running != currentRotTweens.end()) {
        // The running sequence picks this entry up on its next pass, so a second one must not be
        // started.
        running->second = RotState {node.Rotation(), target, 0, time, engine::Handle<engine::SceneObject>(&node.Object())};
        return;
    }
    if (!instance) {
        engine::Log::Warning("MiniTween::RotateTo: no MiniTween in the scene, " + node.Path() + " does not turn");
        return;
    }
    currentRotTweens[&node] = RotState {node.Rotation(), target, 0, time, engine::Handle<engine::SceneObject>(&node.Object())};
    instance->StartSequence(instance->Sequence_Rotate(&node));
}

engine::Sequence MiniTween::Sequence_Rotate(engine::Node* node)
{
    while (true) {
        const auto entry = currentRotTweens.find(node);
        if (entry == currentRotTweens.end())
            co_return;
        RotState& state = entry->second;
        // Tested before node is touched, since the raw pointer is of no use once its object is
        // gone.
        if (!state.owner) {
            currentRotTweens.erase(entry);
            co_return;
        }
        // Checked before the blend, so a time of 0 sets the target at once instead of dividing 0 by 0.
        if (state.timer >= state.time) {
            node->SetRotation(state.rot1);
            currentRotTweens.erase(entry);
            co_return;
        }
        node->SetRotation(engine::math::Slerp(state.rot0, state.rot1, state.timer / state.time));
        co_await engine::wait::EndOfFrame {};
        const auto after = currentRotTweens.find(node);
        if (after != currentRotTweens.end())
            after->second.timer += engine::Time::deltaTime;
    }
}

} // namespace game
