#pragma once

namespace game {

// Makes the missions' components creatable from content and fills the faces they serve.
void RegisterMissionComponents();

} // namespace game
