#include "globe/SimpleDestroy.h"

#include "engine/base/Time.h"
#include "engine/scene/SceneObject.h"

namespace game {

void SimpleDestroy::OnBegin() { startTime = engine::Time::time; }

void SimpleDestroy::Tick()
{
    if (engine::Time::time - startTime >= Seconds)
        engine::SceneObject::Destroy(Object());
}

} // namespace game
