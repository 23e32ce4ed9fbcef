#include "engine/ui/UiCallbackList.h"

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiMessageReceiver.h"

#include <vector>

namespace engine {

void UiCallbackList::Add(Callback callback) { entries.push_back({std::move(callback), {}, {}}); }

void UiCallbackList::AddMessage(Handle<SceneObject> target, std::string message)
{
    entries.push_back({{}, target, std::move(message)});
}

void UiCallbackList::Invoke() const
{
    const std::deque<Entry> snapshot = entries;
    for (const Entry& entry : snapshot) {
        if (entry.callback)
            entry.callback();
        else
            Deliver(entry);
    }
}

void UiCallbackList::Deliver(const Entry& entry)
{
    SceneObject* target = entry.target.Get();
    if (!target) {
        Log::Warning("UI callback '" + entry.message + "': its target is gone");
        return;
    }
    // Collected first: a receiver may add or remove components while it handles the message.
    std::vector<Handle<Component>> receivers;
    for (const auto& component : target->Components())
        if (dynamic_cast<UiMessageReceiver*>(component.get()))
            receivers.emplace_back(component.get());
    if (receivers.empty())
        Log::Warning("UI callback '" + entry.message + "': nothing on '" + target->GetNode().Path() + "' receives it");
    for (const auto& handle : receivers)
        if (auto* receiver = dynamic_cast<UiMessageReceiver*>(handle.Get()))
            receiver->OnUiMessage(entry.message);
}

void UiCallbackList::Read(FieldReader& fields, std::string_view key)
{
    fields.ReadList(key, [this](FieldReader& item) {
        Entry& entry = entries.emplace_back();
        item.Ref("target", entry.target);
        if (!item.Read("message", entry.message))
            item.Report("message", "a callback needs a message");
    });
}

void UiCallbackList::Write(FieldWriter& fields, std::string_view key) const
{
    std::vector<const Entry*> messages;
    for (const Entry& entry : entries)
        if (!entry.callback)
            messages.push_back(&entry);
    if (messages.empty())
        return;
    fields.WriteList(key, messages.size(), [&messages](size_t i, FieldWriter& item) {
        item.Ref("target", messages[i]->target);
        item.Write("message", messages[i]->message);
    });
}

} // namespace engine
