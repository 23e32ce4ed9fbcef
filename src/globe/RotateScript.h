#pragma once

#include "engine/scene/Component.h"

namespace game {

// Turns its node about its own up axis, one degree per second, while the primary button is held.
class RotateScript : public engine::Component {
public:
    bool rotate = false;

protected:
    void Tick() override;
};

} // namespace game
