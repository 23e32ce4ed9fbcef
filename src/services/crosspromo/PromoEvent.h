#pragma once

#include "engine/base/Log.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TXP {

// One of the library's screen events: a list of subscribers. Raised with none, an event with a log name
// says so as an error (the host game forgot to report it); one without a log name stays quiet.
template <class... Args>
class PromoEvent {
public:
    explicit PromoEvent(std::string_view logName = {}) : logName(logName) {}

    int Subscribe(std::function<void(Args...)> callback)
    {
        subscribers.emplace_back(++lastId, std::move(callback));
        return lastId;
    }
    void Unsubscribe(int id)
    {
        std::erase_if(subscribers, [id](const auto& entry) { return entry.first == id; });
    }
    bool HasSubscribers() const { return !subscribers.empty(); }
    void Clear() { subscribers.clear(); }

    void Raise(Args... args) const
    {
        if (subscribers.empty()) {
            if (!logName.empty())
                engine::Log::Error("TXP: No callback for CrossPromo_" + logName + ", analytics not implemented?");
            return;
        }
        // A subscriber may unsubscribe while it runs: the list of this raise is a copy.
        const auto current = subscribers;
        for (const auto& [id, callback] : current)
            callback(args...);
    }

private:
    std::string logName;
    std::vector<std::pair<int, std::function<void(Args...)>>> subscribers;
    int lastId = 0;
};

} // namespace TXP
