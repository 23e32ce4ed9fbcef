/*
 * Starts the same countdown on first start and on each reuse, so a pooled object gets its full
 * time again.
 */
#include "globe/SimpleDestroy.h"

#include "globe/ObjectPool.h"

#include "engine/scene/SceneObject.h"

namespace game {

void SimpleDestroy::OnBegin() { StartSequence(Sequence_Destroy()); }

void SimpleDestroy::OnTakenAgain() { StartSequence(Sequence_Destroy()); }

engine::Sequence SimpleDestroy::Sequence_Destroy()
{
    co_await engine::wait::Seconds {LifeSeconds};
    ObjectPool::End(Object());
}

} // namespace game
