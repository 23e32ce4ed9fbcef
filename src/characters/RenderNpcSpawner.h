#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

// A shader test: builds one model at each spawn point and swaps its look between the avatar's shader
// and plain vertex colours.
class RenderNpcSpawner : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> spawnLocation;
    std::vector<engine::Handle<engine::SceneObject>> spawnObjectsClone;
    std::vector<std::string> spawnObjectsTemplate;
    std::string shader1;
    std::string shader2;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
};

} // namespace game
