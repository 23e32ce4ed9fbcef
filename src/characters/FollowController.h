#pragma once

#include "characters/Collectible.h"

#include "engine/base/Handle.h"

#include <vector>

namespace game {

// The player's follower line.
class FollowController {
public:
    // The one nearest the avatar first.
    static inline std::vector<engine::Handle<Collectible>> listFollowers;
};

} // namespace game
