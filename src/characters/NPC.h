#pragma once

#include "characters/CharacterController.h"

namespace game {

// A character other than the player's avatar.
class NPC : public CharacterController {};

} // namespace game
