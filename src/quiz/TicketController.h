#pragma once

#include "engine/animation/AnimationTarget.h"
#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Label;
}

namespace game {

// Slides the itinerary ticket's departure label across as the walk goes: at progress 0 it stands
// alone, at 0.5 it is centred with the destination beside it, at 1 it has moved out past it.
class TicketController : public engine::Component, public engine::AnimationTarget {
public:
    // UI units between the two names.
    static constexpr float Gap = 120;

    engine::Handle<engine::Label> labelDeparture;
    engine::Handle<engine::Label> labelDestination;
    // 0 to 1; set from outside (an animation clip in the shipped content).
    float progress = 0;
    float lastProgress = 0;

    void RefreshPosition();
    // A clip's "progress" track drives the slide.
    bool SetAnimatedFloat(std::string_view property, float value) override;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void Tick() override;

private:
    engine::Vec2 NameWidths() const;

    // The names' printed widths at the last refresh: a new name moves the labels as a new progress does.
    engine::Vec2 lastWidths {0, 0};
};

} // namespace game
