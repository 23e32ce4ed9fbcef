/*
 * Draws a number below Odds each frame: 0 sets the animator's isFlying, 1 clears it, and other
 * values leave it unchanged.
 */
#include "characters/seagull_animchooser.h"

#include "engine/animation/Animator.h"
#include "engine/base/Random.h"
#include "engine/scene/SceneObject.h"

namespace game {

void seagull_animchooser::OnBegin() { anim = GetComponent<engine::Animator>(); }

void seagull_animchooser::Tick()
{
    animSwitch = engine::Random::Range(0, Odds);
    engine::Animator* animator = anim.Get();
    if (!animator || animSwitch > 1)
        return;
    animator->SetBool("isFlying", animSwitch == 0);
}

} // namespace game
