#include "characters/SpeechBubble.h"

#include "engine/scene/SceneObject.h"

namespace game {

void SpeechBubble::Close() { Object().SetActive(false); }

} // namespace game
