#include "engine/scene/Component.h"

#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Runtime.h"

namespace engine {

Component::~Component() = default;

Node& Component::GetNode() const { return object->GetNode(); }

const std::string& Component::Name() const { return object->Name(); }

void Component::Tick() { Runtime::Get().LeaveOut(*this, Runtime::NoTick); }

void Component::LateTick() { Runtime::Get().LeaveOut(*this, Runtime::NoLateTick); }

void Component::ReadFields(FieldReader&) {}

void Component::WriteFields(FieldWriter&) const {}

void Component::SetEnabled(bool value)
{
    if (enabled == value)
        return;
    enabled = value;
    if (!object || object->building || !object->ActiveInHierarchy())
        return;
    if (enabled)
        RunCreateAndShow();
    else
        RunHide();
}

bool Component::IsActiveAndEnabled() const
{
    return enabled && object && object->ActiveInHierarchy() && !pendingRemoval && !object->PendingRemoval();
}

void Component::RunCreateAndShow()
{
    if (pendingRemoval)
        return;
    if (!isCreated) {
        isCreated = true;
        OnCreate();
    }
    if (enabled && !isShown && object->ActiveInHierarchy()) {
        isShown = true;
        Runtime::Get().RefreshSteps(*this);
        OnShown();
    }
}

void Component::RunHide()
{
    if (!isShown)
        return;
    isShown = false;
    Runtime::Get().RefreshSteps(*this);
    OnHidden();
}

SequenceHandle Component::StartSequence(Sequence sequence)
{
    if (!object || !object->ActiveInHierarchy() || pendingRemoval || object->PendingRemoval()) {
        Log::Warning("Sequence not started: '" + (object ? object->Name() : std::string("?")) + "' is inactive");
        return {};
    }
    return SequenceHandle(Runtime::Get().Sequences().Start(*this, std::move(sequence)));
}

void Component::StopSequence(SequenceHandle sequence) { Runtime::Get().Sequences().Stop(sequence.Id()); }

void Component::StopAllSequences() { Runtime::Get().Sequences().StopAll(*this); }

void Component::Destroy(Component& component)
{
    if (component.pendingRemoval)
        return;
    component.pendingRemoval = true;
    Runtime::Get().RefreshSteps(component);
    Runtime::Get().QueueRemoval(component);
}

} // namespace engine
