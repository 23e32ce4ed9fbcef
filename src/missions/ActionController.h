#pragma once

#include "missions/Act.h"

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <string_view>

namespace game {

// Runs the mission scripts one at a time.
class ActionController : public engine::Component {
public:
    static inline ActionController* instance = nullptr;

    // The world position of a city, "Player", "Camera" or a character; the origin, with a warning, for
    // anything else.
    static engine::Vec3 FindPositionFromParam(const Act& action, std::string_view param);

protected:
    void OnCreate() override { instance = this; }
    void OnRemoved() override
    {
        if (instance == this)
            instance = nullptr;
    }
};

} // namespace game
