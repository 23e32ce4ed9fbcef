#pragma once

#include "core/AnalyticsService.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace game {

// The one gateway for analytics events. Events reported before the service's start-up check has
// succeeded are queued and then sent in order; ONCE events go out once per run. The check completes
// on a background thread, so the queue and its flags are guarded by one lock.
class Analytics {
public:
    enum class SendEvent { ONCE = 0, ALWAYS = 1 };
    using Parameters = AnalyticsService::Parameters;

    // A parameter value in its text form: numbers in plain decimals, booleans as "True" / "False".
    class Value {
    public:
        Value(std::string_view s) : text(s) {}
        Value(const char* s) : text(s) {}
        Value(const std::string& s) : text(s) {}
        Value(bool b) : text(b ? "True" : "False") {}
        template <std::integral I>
            requires(!std::same_as<I, bool>)
        Value(I n) : text(std::to_string(n)) {}
        Value(float f);
        Value(double d);

        const std::string& Text() const { return text; }

    private:
        std::string text;
    };

    struct EventInfo {
        std::string name;
        SendEvent mode = SendEvent::ALWAYS;
        Parameters dict;
    };

    // Starts the local stand-in service.
    static void Init();
    static void Init(std::unique_ptr<AnalyticsService> service);

    static void AddEvent(std::string_view eventName, SendEvent sendMode);
    static void AddEvent(std::string_view eventName, SendEvent sendMode, std::string_view name1, const Value& obj1);
    static void AddEvent(std::string_view eventName, SendEvent sendMode, std::string_view name1, const Value& obj1,
        std::string_view name2, const Value& obj2);
    // The general form; an empty map reports the event without parameters.
    static void AddEvent(std::string_view eventName, SendEvent sendMode, Parameters dict);
    // Three and four parameters are always sent.
    static void AddEvent(std::string_view eventName, std::string_view name1, const Value& obj1, std::string_view name2,
        const Value& obj2, std::string_view name3, const Value& obj3);
    static void AddEvent(std::string_view eventName, std::string_view name1, const Value& obj1, std::string_view name2,
        const Value& obj2, std::string_view name3, const Value& obj3, std::string_view name4, const Value& obj4);

    // The service's anonymous id of the player; empty without a service.
    static std::string UserId();

    // At quit: waits for a start-up check still running and lets the service go.
    static void End();
    // End, then forgets the queue, the flags and the names sent once.
    static void Reset();
};

} // namespace game
