#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"

namespace engine {
class MeshRenderer;
}

namespace game {

// One element of the sun's lens flare: a cell of the flare atlas, placed along the line from the sun
// (pos 0) through the screen centre (pos 1).
struct LenseFlareInfo {
    int imageIndex = 0;
    float pos = 0;
    float size = 1;
    engine::Rgba color {1, 1, 1, 1};
    // Turns the quad so that its up points away from the screen centre.
    bool rotate = false;
    // The element's quad, made at start.
    engine::Handle<engine::MeshRenderer> mesh;
    engine::Rgba color0 {1, 1, 1, 1};
};

} // namespace game
