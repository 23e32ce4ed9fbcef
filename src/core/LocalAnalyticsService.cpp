#include "core/LocalAnalyticsService.h"

#include "engine/platform/Device.h"

namespace game {

LocalAnalyticsService::LocalAnalyticsService()
    : LocalAnalyticsService(Executor())
{
    executor = [this](std::function<void()> job) { worker = std::jthread(std::move(job)); };
}

LocalAnalyticsService::LocalAnalyticsService(Executor runJobs)
    : log(LogFileName)
    , executor(std::move(runJobs))
{
}

LocalAnalyticsService::~LocalAnalyticsService()
{
    if (worker.joinable())
        worker.join();
}

void LocalAnalyticsService::CheckDependenciesAsync(StartupDone done)
{
    executor([done = std::move(done)] { done(Status::Available); });
}

void LocalAnalyticsService::LogEvent(std::string_view name) { log.Append(name); }

void LocalAnalyticsService::LogEvent(std::string_view name, const Parameters& parameters) { log.Append(name, parameters); }

std::string LocalAnalyticsService::UserId() { return engine::Device::StoredIdentifier(UserIdFileName, "analytics user id"); }

} // namespace game
