#pragma once

namespace game {

// Makes the globe builder's components creatable from content (development scenes only).
void RegisterGlobeBuilderComponents();

} // namespace game
