#pragma once

#include "engine/base/Handle.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class FieldReader;
class FieldWriter;
class SceneObject;

// The callbacks of a widget event: functions added by code, and messages set with the content
// ({"target": "/Menu", "message": "OnStart"}) delivered to every UiMessageReceiver on the target.
class UiCallbackList {
public:
    using Callback = std::function<void()>;

    void Add(Callback callback);
    void AddMessage(Handle<SceneObject> target, std::string message);
    void Clear() { entries.clear(); }
    bool Empty() const { return entries.empty(); }
    size_t Count() const { return entries.size(); }

    // Runs every entry in the order added. Entries added or removed meanwhile take effect next time.
    void Invoke() const;

    // Appends the list at key: [{"target": path, "message": name}, ...].
    void Read(FieldReader& fields, std::string_view key);
    // The content's messages at key, so a copied widget keeps them; functions added by code are not copied.
    void Write(FieldWriter& fields, std::string_view key) const;

private:
    struct Entry {
        Callback callback;
        Handle<SceneObject> target;
        std::string message;
    };
    static void Deliver(const Entry& entry);

    // A deque keeps each entry in place, so references bound while content loads stay valid.
    std::deque<Entry> entries;
};

} // namespace engine
