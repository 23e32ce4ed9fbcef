#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

// Marks a clone that its ObjectPool hands out again, and keeps what a fresh clone of its template looks
// like: the local transform and active flag of every object of its tree, and the components to restart.
class PooledObject : public engine::Component {
public:
    // Right after the clone is built, before it is placed.
    void Record();
    // Ended in an earlier frame, so no contact, press or removal of its last life is still under way.
    bool Waiting() const;
    // Hidden, waiting from the next frame.
    void End();
    // The tree back as it was built, still hidden.
    void Restore();
    // Shown again, then its restarts told.
    void Show();

private:
    struct Fresh {
        engine::Handle<engine::SceneObject> object;
        engine::Vec3 position;
        engine::Quat rotation;
        engine::Vec3 scale;
        bool active;
    };

    void RecordTree(engine::SceneObject& object);

    std::vector<Fresh> fresh;
    std::vector<engine::Handle<engine::Component>> restarts;
    int64_t endedFrame = -1;
    bool out = true;
};

} // namespace game
