#pragma once

#include "globe/PooledObject.h"

#include "engine/base/Handle.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class SceneObject;
}

namespace game {

// The clones of one template that come and go (clouds, leaping animals, splashes). An object that ends
// goes back hidden and is handed out again in the state a fresh clone starts in, so once the pool holds
// as many as are out at a time nothing more is cloned.
class ObjectPool {
public:
    // Every object it has made that still exists, out or waiting.
    size_t Size() const;

    // An object of the template under parent, placed by place(SceneObject&) before its components see it
    // shown again (a fresh clone is placed right after it is built, as without a pool); null when the
    // template does not build. A pool asked for another template than before starts again.
    template <class Place>
    engine::SceneObject* Take(const std::string& templatePath, engine::Node& parent, Place&& place)
    {
        Use(templatePath);
        if (PooledObject* reused = Waiting(parent)) {
            reused->Restore();
            place(reused->Object());
            reused->Show();
            return &reused->Object();
        }
        engine::SceneObject* clone = Clone(parent);
        if (clone)
            place(*clone);
        return clone;
    }

    // Ends an object: back to its pool when one made it, else destroyed.
    static void End(engine::SceneObject& object);

private:
    void Use(const std::string& templatePath);
    PooledObject* Waiting(const engine::Node& parent);
    engine::SceneObject* Clone(engine::Node& parent);

    std::string path;
    std::vector<engine::Handle<PooledObject>> objects;
};

} // namespace game
