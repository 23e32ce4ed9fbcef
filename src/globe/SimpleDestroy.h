#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

namespace game {

// Removes its object 10 s of game time after it starts, so clones of short-lived scenery do not pile up.
class SimpleDestroy : public engine::Component {
public:
    static constexpr float LifeSeconds = 10;

protected:
    void OnBegin() override;

private:
    engine::Sequence Sequence_Destroy();
};

} // namespace game
