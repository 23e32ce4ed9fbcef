/*
 * Answers a click with a log message and ignores the pointer's details.
 */
#include "tools/dev/SpriteButton.h"

#include "engine/base/Log.h"

namespace game {

void SpriteButton::OnPointerClick(const Pointer& /*pointer*/) { engine::Log::Message("CLICK"); }

} // namespace game
