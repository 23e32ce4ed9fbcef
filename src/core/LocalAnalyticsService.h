#pragma once

#include "core/AnalyticsService.h"
#include "core/EventLogFile.h"

#include <functional>
#include <thread>

namespace game {

// The stand-in for the outside analytics SDK: its start-up check succeeds on a background thread,
// and each event becomes one JSON line of "analytics.log" in the data folder (EventLogFile).
class LocalAnalyticsService final : public AnalyticsService {
public:
    static constexpr std::string_view LogFileName = "analytics.log";
    // The anonymous id, one per installation; never the device id, part of which keys old saves.
    static constexpr std::string_view UserIdFileName = "analytics_id";

    // Runs a job away from the main thread.
    using Executor = std::function<void(std::function<void()>)>;

    // The check completes on a thread of the service's own, joined when the service goes.
    LocalAnalyticsService();
    // The check completes wherever executor runs it, so tests choose the moment.
    explicit LocalAnalyticsService(Executor executor);
    // Waits for the start-up thread, which may still be sending through this service.
    ~LocalAnalyticsService() override;

    void CheckDependenciesAsync(StartupDone done) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, const Parameters& parameters) override;
    std::string UserId() override;

private:
    EventLogFile log;
    Executor executor;
    // Last, so the thread is joined before anything it uses goes.
    std::jthread worker;
};

} // namespace game
