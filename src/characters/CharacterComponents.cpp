#include "characters/CharacterComponents.h"

namespace game {

void RegisterCharacterComponents()
{
}

} // namespace game
