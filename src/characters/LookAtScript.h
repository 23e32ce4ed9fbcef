#pragma once

#include "engine/scene/Component.h"

namespace game {

// Keeps its object facing the globe camera, after everything else has moved this frame.
class LookAtScript : public engine::Component {
protected:
    void LateTick() override;
};

} // namespace game
