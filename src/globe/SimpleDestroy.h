#pragma once

#include "globe/PoolRestart.h"

#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

namespace game {

// Ends its object 10 s of game time after it starts, so clones of short-lived scenery do not pile up: a
// pooled one goes back to its pool, any other is removed.
class SimpleDestroy : public engine::Component, public PoolRestart {
public:
    static constexpr float LifeSeconds = 10;

    void OnTakenAgain() override;

protected:
    void OnBegin() override;

private:
    engine::Sequence Sequence_Destroy();
};

} // namespace game
