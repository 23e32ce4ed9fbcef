#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"

#include <string>
#include <string_view>

namespace engine {

class FieldReader;
class FieldWriter;
class Node;
class SceneObject;

// A behaviour on a scene object. The runtime calls, in this order over an object's life:
// OnCreate (when the object is first active), OnShown (each time it becomes active and enabled),
// OnBegin (once, before the first Tick), Tick and LateTick (every frame while active and enabled),
// OnHidden (each time it stops being active or enabled), OnRemoved (once, at removal).
class Component : public Tracked {
public:
    ~Component() override;

    SceneObject& Object() const { return *object; }
    Node& GetNode() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Runs the sequence at once up to its first wait. Refused (with a warning) while the object is
    // inactive. Sequences stop when the object becomes inactive or the component is removed.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle sequence);
    void StopAllSequences();

    // Removes this component at the end of the frame.
    static void Destroy(Component& component);

    // The scene-set fields, read from content when the component is built from a file.
    virtual void ReadFields(FieldReader& fields);
    // The same fields from the live component, for a copy of its object (ObjectCopy): every key
    // ReadFields reads, written as it reads them. A type without scene-set fields writes nothing.
    virtual void WriteFields(FieldWriter& fields) const;

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnBegin() {}
    virtual void OnShown() {}
    virtual void OnHidden() {}
    virtual void OnRemoved() {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppQuit() {}

private:
    // Private, so no override calls them: their first call tells the runtime the type leaves the
    // step out, and the frame's passes skip the component from then on.
    virtual void Tick();
    virtual void LateTick();

    friend class SceneObject;
    friend class Runtime;
    friend class SequenceScheduler;

    void Attach(SceneObject& owner) { object = &owner; }
    void RunCreateAndShow();
    void RunHide();

    SceneObject* object = nullptr;
    size_t runtimeIndex = 0;
    int liveSequences = 0;
    bool enabled = true;
    bool isCreated = false;
    bool isShown = false;
    bool hasBegun = false;
    bool pendingRemoval = false;
};

} // namespace engine

#include "engine/scene/SceneObject.h"

template <class T>
T* engine::Component::GetComponent() const
{
    return object->GetComponent<T>();
}
