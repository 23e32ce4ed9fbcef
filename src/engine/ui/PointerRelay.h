#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiPointerHandler.h"

namespace engine {

class SceneObject;

// Hands the press, release and click on its object's widget to the pointer handlers of its target
// (its parent's object unless set): an invisible touch target around a button makes taps there the
// button's own.
class PointerRelay : public Component, public UiPointerHandler {
public:
    SceneObject* Target() const;
    void SetTarget(SceneObject* object);

    void OnPointerPress(bool down, const Pointer& pointer) override;
    void OnPointerClick(const Pointer& pointer) override;

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

private:
    template <class Event>
    void Relay(Event event) const;

    Handle<SceneObject> target;
};

} // namespace engine
