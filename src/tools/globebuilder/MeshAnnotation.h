#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class Camera;
class MeshRenderer;
} // namespace engine

namespace game {

// Writes each vertex's number beside it on the debug overlay, seen through the main camera.
class MeshAnnotation : public engine::Component {
public:
    struct Label {
        int index = 0;
        engine::Vec2 topLeft; // pixels, y from the top of the screen
    };

    engine::Handle<engine::MeshRenderer> currentMesh;

    // Vertices behind the camera get no label; none without a holder, mesh or camera.
    std::vector<Label> Labels(const engine::Camera* camera) const;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnCreate() override;
};

} // namespace game
