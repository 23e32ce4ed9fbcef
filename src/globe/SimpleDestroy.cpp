#include "globe/SimpleDestroy.h"

#include "engine/scene/SceneObject.h"

namespace game {

void SimpleDestroy::OnBegin() { StartSequence(Sequence_Destroy()); }

engine::Sequence SimpleDestroy::Sequence_Destroy()
{
    co_await engine::wait::Seconds {LifeSeconds};
    engine::SceneObject::Destroy(Object());
}

} // namespace game
