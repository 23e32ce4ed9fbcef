#pragma once

#include "engine/scene/Component.h"

namespace game {

// Marks the plane's content; the clouds know the plane by its collider's name.
class PlaneCloudPoofer : public engine::Component {};

} // namespace game
