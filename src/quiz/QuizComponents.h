#pragma once

namespace game {

// Makes the quiz's and the travel's components creatable from content and fills the faces they serve.
void RegisterQuizComponents();

} // namespace game
