#pragma once

#include "engine/scene/Component.h"

namespace game {

// Copies an alpha and a progress that clips animate to the widget, text mesh and progress bar on its object.
class AnimUI : public engine::Component {
public:
    bool applyProgress = false;
    float progress = 0;
    bool applyAlpha = false;
    float alpha = 1;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void Tick() override;
};

} // namespace game
