#pragma once

#include "engine/scene/Component.h"

namespace TXP {

// Gives a button a larger invisible touch area: a child "Button Hit Zone" of width × height canvas
// units that draws nothing and relays its taps to the button.
class ButtonHitZone : public engine::Component {
public:
    static constexpr const char* ZoneName = "Button Hit Zone";

    float width = 100;
    float height = 100;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;
};

} // namespace TXP
