#pragma once

#include "engine/base/Handle.h"

#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace game {

// One sprite of an atlas and the widgets that show it.
struct SpriteUsage {
    std::string spriteName;
    int count = 0;
    // Empty in a list of unused sprites.
    std::vector<engine::Handle<engine::Sprite>> sprites;
};

} // namespace game
