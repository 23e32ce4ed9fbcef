#pragma once

#include "engine/base/Math.h"

namespace engine {
class Node;
}

namespace game {

class GeoPos;

// Interface positions of places on the globe in UI-scaled screen coordinates: screen pixels from the
// bottom-left corner times the interface's units per pixel (not the centred UI screen units).
class GeoPin {
public:
    // Zero without a main camera.
    static engine::Vec3 UiScaledScreenPos(const GeoPos& place);
    // Places the node at the interface camera's world point of that screen point; nothing without an interface.
    static void PlaceAt(engine::Node& node, engine::Vec3 uiScaled);
    // Outward normal at the place against the view direction: positive while the place faces away; 0
    // without a main camera.
    static float Facing(const GeoPos& place);
    // Fully faded once the place is turned away by 0.2.
    static float FadeOnBackside(float facing) { return engine::math::Clamp01(5 * facing); }
};

} // namespace game
