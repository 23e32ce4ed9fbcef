#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Widget;
}

namespace game {

// Gives the widget on its object the colour a clip animates on this component.
class UISpriteColorWrapper : public engine::Component {
public:
    engine::Rgba color {1, 1, 1, 1};

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;
    void Tick() override;

private:
    engine::Handle<engine::Widget> mWidget;
};

} // namespace game
