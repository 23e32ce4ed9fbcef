#pragma once

#include "services/crosspromo/TolvoCrossPromo.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class Label;
class Widget;
} // namespace engine

namespace TXP {

// Paints a picture and a text in one colour of the library's scheme, again whenever it changes.
class TolvoCrossPromo_GetColor : public engine::Component {
public:
    TolvoCrossPromo::ColorType colorType = TolvoCrossPromo::ColorType::primary;

    void Repaint();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnBegin() override;
    void OnRemoved() override;

private:
    engine::Handle<engine::Widget> image;
    engine::Handle<engine::Label> label;
    engine::Handle<TolvoCrossPromo> subscribedTo;
    int subscription = 0;
};

} // namespace TXP
