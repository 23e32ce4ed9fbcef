#pragma once

#include "engine/scene/Component.h"

namespace game {

// Marks a land object of the globe: one per region, named after it, with its mesh and renderer on the
// same object. In play it has no behaviour; the globe collects these marks below its node.
class ContinentMesh : public engine::Component {};

} // namespace game
