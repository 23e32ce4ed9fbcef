#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}

namespace game {

// Slides an interface node from where it stood toward another interface element by a clip's progress.
class GUITargetLerp : public engine::Component {
public:
    engine::Handle<engine::SceneObject> uiTargetPivot;
    float progress = 0;
    // UI screen units: where the node stood while progress was 0.
    engine::Vec3 origPoint {0, 0, 0};

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void Tick() override;
};

} // namespace game
