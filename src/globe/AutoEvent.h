#pragma once

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiCallbackList.h"

namespace engine {
class FieldReader;
}

namespace game {

// Turns the animation event "OnEvent" of a clip into the content's callbacks.
class AutoEvent : public engine::Component, public engine::AnimationEventReceiver {
public:
    engine::UiCallbackList onEvent;

    void OnEvent() { onEvent.Invoke(); }
    void OnAnimationEvent(std::string_view function) override
    {
        if (function == "OnEvent")
            OnEvent();
    }

    void ReadFields(engine::FieldReader& f) override { onEvent.Read(f, "onEvent"); }
};

} // namespace game
