#pragma once

#include "engine/scene/Component.h"

namespace game {

// Marks one point of a shoreline: its node's local position.
class ShorelinePoint : public engine::Component {};

} // namespace game
