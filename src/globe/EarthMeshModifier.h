#pragma once

#include "engine/scene/Component.h"

namespace game {

// Marks an object that changes the land's look; it has no behaviour of its own.
class EarthMeshModifier : public engine::Component {};

} // namespace game
