#include "engine/ui/PointerRelay.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <vector>

namespace engine {

SceneObject* PointerRelay::Target() const
{
    if (SceneObject* set = target.Get())
        return set;
    const Node* parent = GetNode().Parent();
    return parent ? &parent->Object() : nullptr;
}

void PointerRelay::SetTarget(SceneObject* object) { target = Handle<SceneObject>(object); }

template <class Event>
void PointerRelay::Relay(Event event) const
{
    SceneObject* object = Target();
    if (!object || object == &Object())
        return;
    // Gathered first: a handler may change the object it sits on.
    std::vector<Handle<Component>> handlers;
    for (const auto& component : object->Components())
        if (dynamic_cast<UiPointerHandler*>(component.get()) && component->IsActiveAndEnabled())
            handlers.emplace_back(component.get());
    for (const auto& handle : handlers)
        if (auto* handler = dynamic_cast<UiPointerHandler*>(handle.Get()))
            event(*handler);
}

void PointerRelay::OnPointerPress(bool down, const Pointer& pointer)
{
    Relay([&](UiPointerHandler& h) { h.OnPointerPress(down, pointer); });
}

void PointerRelay::OnPointerClick(const Pointer& pointer)
{
    Relay([&](UiPointerHandler& h) { h.OnPointerClick(pointer); });
}

void PointerRelay::ReadFields(FieldReader& f)
{
    Component::ReadFields(f);
    f.Ref("target", target);
}

void PointerRelay::WriteFields(FieldWriter& f) const
{
    Component::WriteFields(f);
    f.Ref("target", target);
}

} // namespace engine
