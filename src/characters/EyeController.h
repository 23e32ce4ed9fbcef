#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

// Blinks a character's eyes: each eye object's own clip plays now and then. The first blink comes
// after two seconds; after a long pause the next may come sooner.
class EyeController : public engine::Component {
public:
    static constexpr float FirstBlink = 2;
    static constexpr float LongestPause = 10;

    std::vector<engine::Handle<engine::SceneObject>> eyes;
    float timer = 0;
    float last_time = 0;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override;
};

} // namespace game
