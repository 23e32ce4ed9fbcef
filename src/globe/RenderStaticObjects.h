#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class FieldReader;
class SceneObject;
}

namespace game {

// In the scene that renders item icons: swaps each listed object's first material between the avatar
// shader and the plain vertex-colour one.
class RenderStaticObjects : public engine::Component {
public:
    static constexpr const char* AvatarShader = "AvatarShader";
    static constexpr const char* VertexColorShader = "Vertex Color Only";

    std::vector<engine::Handle<engine::SceneObject>> staticObjectsInScene;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
};

} // namespace game
