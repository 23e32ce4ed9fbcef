#include "core/Analytics.h"

#include "core/LocalAnalyticsService.h"

#include "engine/base/Log.h"

#include <array>
#include <charconv>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace game {

namespace {

struct State {
    std::mutex lock;
    std::unique_ptr<AnalyticsService> service;
    bool app = false; // the start-up check succeeded
    bool failure = false;
    std::vector<Analytics::EventInfo> unsentEvents;
    std::set<std::string, std::less<>> alreadySentEvents;
    // Tells a late completion of an earlier service's check from the current one.
    uint64_t run = 0;
};

State& Shared()
{
    static State state;
    return state;
}

// Under the lock: ONCE names are remembered for the run and dropped when seen again.
bool PassesSendMode(State& s, std::string_view name, Analytics::SendEvent mode)
{
    return mode == Analytics::SendEvent::ALWAYS || s.alreadySentEvents.emplace(name).second;
}

void Send(AnalyticsService& service, std::string_view name, const Analytics::Parameters& dict)
{
    if (dict.empty())
        service.LogEvent(name);
    else
        service.LogEvent(name, dict);
}

// On the service's thread. The queue is taken whole under the lock, so an event reported meanwhile
// is either in it or sent directly, and each goes out once. The service outlives this call: it
// waits for its start-up thread before it goes.
void OnStartupDone(uint64_t run, AnalyticsService& service, AnalyticsService::Status status)
{
    State& s = Shared();
    std::vector<Analytics::EventInfo> taken;
    {
        const std::lock_guard guard(s.lock);
        if (run != s.run)
            return;
        if (status != AnalyticsService::Status::Available) {
            engine::Log::Error("Analytics are unavailable: " + std::string(AnalyticsService::StatusName(status)));
            s.failure = true;
            return;
        }
        s.app = true;
        taken.swap(s.unsentEvents);
    }
    for (const Analytics::EventInfo& event : taken) {
        bool send = false;
        {
            const std::lock_guard guard(s.lock);
            send = PassesSendMode(s, event.name, event.mode);
        }
        if (send)
            Send(service, event.name, event.dict);
    }
}

template <class F>
std::string PlainDecimal(F value)
{
    std::array<char, 400> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

Analytics::Parameters Pairs(std::initializer_list<std::pair<std::string_view, const Analytics::Value*>> pairs)
{
    Analytics::Parameters parameters;
    for (const auto& [name, value] : pairs)
        parameters.emplace_back(std::string(name), value->Text());
    return parameters;
}

} // namespace

Analytics::Value::Value(float f) : text(PlainDecimal(f)) {}
Analytics::Value::Value(double d) : text(PlainDecimal(d)) {}

void Analytics::Init() { Init(std::make_unique<LocalAnalyticsService>()); }

void Analytics::Init(std::unique_ptr<AnalyticsService> service)
{
    State& s = Shared();
    AnalyticsService* starting = service.get();
    uint64_t run = 0;
    {
        const std::lock_guard guard(s.lock);
        std::swap(s.service, service);
        run = ++s.run;
    }
    // The earlier service goes outside the lock, as in End: its start-up check may still be
    // waiting for the lock to report, and the service waits for that check before it goes.
    service.reset();
    if (starting)
        starting->CheckDependenciesAsync(
            [run, starting](AnalyticsService::Status status) { OnStartupDone(run, *starting, status); });
}

void Analytics::AddEvent(std::string_view eventName, SendEvent sendMode, Parameters dict)
{
    State& s = Shared();
    AnalyticsService* target = nullptr;
    {
        const std::lock_guard guard(s.lock);
        if (!s.app && !s.failure) {
            s.unsentEvents.push_back({std::string(eventName), sendMode, std::move(dict)});
            return;
        }
        if (!PassesSendMode(s, eventName, sendMode))
            return;
        target = s.service.get();
    }
    if (target)
        Send(*target, eventName, dict);
}

void Analytics::AddEvent(std::string_view eventName, SendEvent sendMode) { AddEvent(eventName, sendMode, Parameters()); }

void Analytics::AddEvent(std::string_view eventName, SendEvent sendMode, std::string_view name1, const Value& obj1)
{
    AddEvent(eventName, sendMode, Pairs({{name1, &obj1}}));
}

void Analytics::AddEvent(std::string_view eventName, SendEvent sendMode, std::string_view name1, const Value& obj1,
    std::string_view name2, const Value& obj2)
{
    AddEvent(eventName, sendMode, Pairs({{name1, &obj1}, {name2, &obj2}}));
}

void Analytics::AddEvent(std::string_view eventName, std::string_view name1, const Value& obj1, std::string_view name2,
    const Value& obj2, std::string_view name3, const Value& obj3)
{
    AddEvent(eventName, SendEvent::ALWAYS, Pairs({{name1, &obj1}, {name2, &obj2}, {name3, &obj3}}));
}

void Analytics::AddEvent(std::string_view eventName, std::string_view name1, const Value& obj1, std::string_view name2,
    const Value& obj2, std::string_view name3, const Value& obj3, std::string_view name4, const Value& obj4)
{
    AddEvent(eventName, SendEvent::ALWAYS, Pairs({{name1, &obj1}, {name2, &obj2}, {name3, &obj3}, {name4, &obj4}}));
}

std::string Analytics::UserId()
{
    State& s = Shared();
    const std::lock_guard guard(s.lock);
    return s.service ? s.service->UserId() : std::string();
}

void Analytics::End()
{
    State& s = Shared();
    std::unique_ptr<AnalyticsService> leaving;
    {
        const std::lock_guard guard(s.lock);
        leaving = std::move(s.service);
    }
    // Outside the lock: a start-up check still running needs it to report, and the service waits
    // for that check before it goes.
    leaving.reset();
    const std::lock_guard guard(s.lock);
    ++s.run;
}

void Analytics::Reset()
{
    End();
    State& s = Shared();
    const std::lock_guard guard(s.lock);
    s.app = false;
    s.failure = false;
    s.unsentEvents.clear();
    s.alreadySentEvents.clear();
}

} // namespace game
