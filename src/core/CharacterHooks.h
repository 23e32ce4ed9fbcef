#pragma once

#include "engine/base/Math.h"

namespace game {

class NPCInfo;

// What the game state asks of the player's character.
class CharacterHooks {
public:
    static constexpr const char* Name = "CharacterHooks";
    virtual ~CharacterHooks() = default;

    // Rebuilds the player's model from the character's template.
    virtual void ReplacePlayerModel(NPCInfo& info) = 0;
    virtual void SetPlayerSkinColor(engine::Rgba color) = 0;
    // The avatar and every character vanish in a quick puff and are removed: a new game begins.
    virtual void VanishAllCharacters() = 0;
};

} // namespace game
