#pragma once

namespace game {

// Makes the characters' and pickups' components creatable from content and fills the faces they serve.
void RegisterCharacterComponents();

} // namespace game
