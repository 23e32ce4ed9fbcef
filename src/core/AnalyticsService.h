#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// What the game needs of an analytics SDK: an asynchronous start-up check and two event calls.
class AnalyticsService {
public:
    enum class Status { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };
    // Named text parameters in the order the caller gave them.
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    using StartupDone = std::function<void(Status)>;

    virtual ~AnalyticsService() = default;

    // Starts the check; done is called once when it ends, usually from another thread.
    virtual void CheckDependenciesAsync(StartupDone done) = 0;
    // Both may be called from the main thread and the start-up thread at once.
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, const Parameters& parameters) = 0;
    // The player's anonymous id with the service; empty from a service that gives none.
    virtual std::string UserId() { return {}; }

    static std::string_view StatusName(Status status)
    {
        switch (status) {
        case Status::Available:
            return "Available";
        case Status::UnavailableDisabled:
            return "UnavailableDisabled";
        case Status::UnavailableMissing:
            return "UnavailableMissing";
        case Status::UnavailableOther:
            break;
        }
        return "UnavailableOther";
    }
};

} // namespace game
