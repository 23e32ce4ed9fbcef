#include "core/Timer.h"

#include "engine/Time.h"

namespace game {

void Timer::Step() { timer -= engine::Time::deltaTime; }

} // namespace game
