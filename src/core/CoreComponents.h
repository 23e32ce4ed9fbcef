#pragma once

namespace game {

// Makes the game core's components creatable from content by their type names.
void RegisterCoreComponents();

} // namespace game
