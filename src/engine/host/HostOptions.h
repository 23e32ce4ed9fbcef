#pragma once

#include "engine/base/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The host's own switches, for running and testing. The game's code never reads them.
struct HostOptions {
    // A fixed local time and its offset from UTC, which the host advances by each frame's step.
    struct Clock {
        DateTime local;
        int utcOffsetMinutes = 0;
    };

    bool headless = false;
    bool help = false;
    int64_t frames = -1; // stop after this many frames; -1 runs until quit
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> screenshot;
    bool developer = false; // the developer tools and their scene
    bool autoplay = false;  // the unattended run; implies developer
    int autoplaySpeed = 1;  // 1 or 5
    std::optional<Clock> clock;

    // Empty, with the reason in error, when the arguments are bad.
    static std::optional<HostOptions> Parse(int argc, const char* const* argv, std::string& error);
    static std::string Usage(const std::string& program);
    // "YYYY-MM-DDTHH:MM" with an optional "+HH:MM" or "-HH:MM"; empty when the text is not one.
    static std::optional<Clock> ParseClock(std::string_view text);
};

} // namespace engine
