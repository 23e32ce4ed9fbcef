#pragma once

#include "engine/scene/Component.h"

namespace engine {
class FieldReader;
class FieldWriter;
}

namespace game {

// One answer button of the question card, sized and placed in its cell of the 2 x 2 answer grid
// (1 and 2 in the upper row, 1 and 3 on the left).
class AutoOptionPlacer : public engine::Component {
public:
    static constexpr float MaxButtonWidth = 768;
    static constexpr float ButtonHeight = 180;

    int optionNum = 1;
    float margins = 32;

    void PlaceNow();
    void PlaceNow(float width, float height);

    void ReadFields(engine::FieldReader& f) override;
    void WriteFields(engine::FieldWriter& f) const override;

protected:
    void OnShown() override { PlaceNow(); }
};

} // namespace game
