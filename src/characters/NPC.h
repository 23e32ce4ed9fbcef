#pragma once

#include "characters/CharacterController.h"

namespace game {

// A character other than the avatar: a mission's giver, a guided character, the guide or a tourist.
class NPC : public CharacterController {};

} // namespace game
