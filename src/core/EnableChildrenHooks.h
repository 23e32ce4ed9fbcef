#pragma once

namespace engine {
class SceneObject;
}

namespace game {

// What the pages ask of the interface helper that shows an element's children by a condition.
class EnableChildrenHooks {
public:
    static constexpr const char* Name = "EnableChildrenHooks";
    virtual ~EnableChildrenHooks() = default;
    // Re-evaluates the object's helper, when it carries one, after a preference it reads changed.
    virtual void Refresh(engine::SceneObject& object) = 0;
};

} // namespace game
