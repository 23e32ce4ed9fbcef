#pragma once

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/scene/Component.h"

namespace game {

// Lets a clip's timeline shake the globe camera by an event named after the call.
class AnimationEventProxy : public engine::Component, public engine::AnimationEventReceiver {
public:
    static constexpr float RumbleAmount = 3;
    static constexpr float RumbleFrequency = 10;
    static constexpr float RumbleSeconds = 2.5f;

    void StartCameraRumble();
    void OnAnimationEvent(std::string_view function) override;
};

} // namespace game
