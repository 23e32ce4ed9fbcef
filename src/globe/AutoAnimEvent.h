#pragma once

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/scene/Component.h"

namespace engine {
class FieldReader;
class FieldWriter;
}

namespace game {

// Turns the animation event "OnEvent" of a clip into an effect at the object.
class AutoAnimEvent : public engine::Component, public engine::AnimationEventReceiver {
public:
    enum class Mode { POOF = 0 };

    Mode mode = Mode::POOF;

    void OnEvent();
    void OnAnimationEvent(std::string_view function) override
    {
        if (function == "OnEvent")
            OnEvent();
    }

    void ReadFields(engine::FieldReader& f) override;
    void WriteFields(engine::FieldWriter& f) const override;
};

} // namespace game
