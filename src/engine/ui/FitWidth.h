#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Shrinks its node so that content `width` UI units wide, with `margin` free on either side, fits the
// screen's width: a layout made for a landscape screen stays whole on a narrow or portrait one. Never
// enlarges; follows changes of the screen size.
class FitWidth : public Component {
public:
    float width = 0;
    float margin = 0;

    // The node's scale for the screen's width in UI units.
    float ScaleFor(float screenWidth) const;

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    void OnShown() override { Apply(); }
    void Tick() override;

private:
    void Apply();

    Vec2 lastScreen {0, 0};
};

} // namespace engine
