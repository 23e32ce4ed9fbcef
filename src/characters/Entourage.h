#pragma once

#include "characters/CharacterController.h"

namespace engine {
class Node;
}

namespace game {

class NPC;

// The whole company reacts at once: the avatar, the character in focus, the characters waiting at the
// current city and the follower line.
class Entourage {
public:
    // The avatar is never turned: also_turn_player is kept for the callers' sake and not read. Sleepers
    // at the city sleep on.
    static void SetReactions(NPC* focus_npc, CharacterController::State state, engine::Node* turn_toward,
        bool also_turn_player);
};

} // namespace game
