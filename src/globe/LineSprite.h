#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace game {

// A sprite stretched into a straight bar between two screen points on the interface plane.
class LineSprite : public engine::Component {
public:
    // Screen points in pixels; the thickness in UI units.
    void SetEndpoints(engine::Vec2 screenPos1, engine::Vec2 screenPos2, float lineThickness);
};

} // namespace game
