#pragma once

namespace game {

// Makes the progression's components (status bar, tutorial, collections) creatable from content and fills
// the faces they serve.
void RegisterProgressionComponents();

} // namespace game
