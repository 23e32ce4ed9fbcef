#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace game {

// The gateway to the ad services: so far its log of what they reported.
class AdController {
public:
    static constexpr std::size_t MaxLogLines = 30;

    // Appends a line to the ad log; the oldest goes once there are more than MaxLogLines.
    static void Log(std::string_view msg);
    // Passes the personalised-adverts consent on to the ad services and logs it.
    static void SetPersonalizedAds(bool consent);
    static bool PersonalizedAds() { return personalizedAds; }
    // Oldest first.
    static const std::deque<std::string>& AdLog() { return log; }
    static void Reset();

private:
    static inline std::deque<std::string> log;
    // Personalised adverts count as allowed until the player says otherwise.
    static inline bool personalizedAds = true;
};

} // namespace game
