#include "characters/AnimController.h"

#include "engine/animation/Animation.h"
#include "engine/scene/SceneObject.h"

namespace game {

void AnimController::PlayAnimDelayed(std::string_view anim, float time)
{
    timer.Start(time);
    animName = anim;
    done = false;
    animName2.clear();
}

void AnimController::PlayAnimQueued(std::string_view anim) { animName2 = anim; }

void AnimController::Tick()
{
    if (done || animName.empty())
        return;
    timer.Step();
    if (!timer.IsTimeOut())
        return;
    if (auto* animation = GetComponent<engine::Animation>()) {
        animation->Play(animName);
        if (!animName2.empty())
            animation->PlayQueued(animName2);
    }
    done = true;
}

} // namespace game
