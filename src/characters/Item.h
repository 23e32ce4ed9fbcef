#pragma once

#include "characters/Collectible.h"

#include <cstdint>

namespace game {

class ItemType;

// One item in the world: it stands at a city, walks in the follower line, is handed over or worn.
class Item : public Collectible {
public:
    enum class State : int32_t {
        OFF = 0,
        POPUP = 1,
        REWARD_POPUP = 2,
        REWARD_CEREMONY = 3,
        IDLE = 4,
        HIDE = 5,
        DESTROY = 6,
        COLLECT = 7,
        PICKINGUP = 8,
        PICKEDUP = 9,
        MOVE_TO_FOLLOW = 10,
        FOLLOW = 11,
        GIVE = 12,
        EQUIPPED = 13,
    };

    ItemType* type = nullptr;
    State state = State::OFF;
};

} // namespace game
