#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

// The item-icon rig: steps one unit along x for each spawn location and has its camera's picture
// written as that item's icon. The capture scene stands the models one unit apart along x, the first
// one unit beyond the rig.
class MoveRigCam : public engine::Component {
public:
    static constexpr float StartWait = 2;
    static constexpr float StepWait = 0.2f;

    // One entry per icon; only the count is read.
    std::vector<engine::Handle<engine::SceneObject>> spawnLocations;

    // A developer's nudge: M moves the rig a unit along x, N a unit back.
    void MoveCam();
    // Whether the sequence has written its last icon.
    bool Done() const { return done; }

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override { MoveCam(); }

private:
    engine::Sequence WaitAndMoveCam(float waitTime);
    void Step(float dx);

    bool done = false;
};

} // namespace game
