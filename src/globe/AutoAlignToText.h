#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class FieldReader;
class FieldWriter;
class Label;
}

namespace game {

// Keeps its object at an edge of a text label (beside a price, an icon after a name).
class AutoAlignToText : public engine::Component {
public:
    enum class AlignMode { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3 };

    engine::Handle<engine::Label> labelAlignTo;
    AlignMode alignMode = AlignMode::LEFT;
    engine::Vec3 offset {0, 0, 0};

    void RefreshNow();

    void ReadFields(engine::FieldReader& f) override;
    void WriteFields(engine::FieldWriter& f) const override;

protected:
    void Tick() override { RefreshNow(); }
};

} // namespace game
