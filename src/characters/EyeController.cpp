/*
 * Counts a timer down each tick, plays the eyes' clips when it runs out and draws the next pause
 * at random.
 */
#include "characters/EyeController.h"

#include "engine/animation/Animation.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

namespace game {

void EyeController::ReadFields(engine::FieldReader& fields) { fields.Ref("eyes", eyes); }

void EyeController::OnBegin() { timer = FirstBlink; }

void EyeController::Tick()
{
    timer -= engine::Time::deltaTime;
    if (timer > 0)
        return;
    for (const auto& eye : eyes)
        if (engine::SceneObject* object = eye.Get())
            if (auto* animation = object->GetComponent<engine::Animation>())
                animation->Play();
    // The first draw is from 6 to 10 seconds. After a pause of 10 the lower bound is 6 - 5 = 1.
    timer = last_time = engine::Random::Range(6 - 0.5f * last_time, LongestPause);
}

} // namespace game
