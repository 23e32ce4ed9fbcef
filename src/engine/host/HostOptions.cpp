#include "engine/host/HostOptions.h"

#include <charconv>
#include <string_view>

namespace engine {

namespace {

// Exactly the digits of text as a number, or -1.
int Digits(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

bool IsDateTime(int year, int month, int day, int hour, int minute)
{
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    const DateTime date = DateTime::FromParts(year, month, day);
    return date.Month() == month && date.Day() == day;
}

} // namespace

std::optional<HostOptions::Clock> HostOptions::ParseClock(std::string_view text)
{
    // 2026-12-27T23:50 is 16 characters; an offset adds 6.
    if ((text.size() != 16 && text.size() != 22) || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':')
        return std::nullopt;
    const int year = Digits(text.substr(0, 4));
    const int month = Digits(text.substr(5, 2));
    const int day = Digits(text.substr(8, 2));
    const int hour = Digits(text.substr(11, 2));
    const int minute = Digits(text.substr(14, 2));
    if (!IsDateTime(year, month, day, hour, minute))
        return std::nullopt;
    Clock clock {DateTime::FromParts(year, month, day, hour, minute), 0};
    if (text.size() == 22) {
        const char sign = text[16];
        const int offsetHours = Digits(text.substr(17, 2));
        const int offsetMinutes = Digits(text.substr(20, 2));
        if ((sign != '+' && sign != '-') || text[19] != ':' || offsetHours < 0 || offsetHours > 14 || offsetMinutes < 0
            || offsetMinutes > 59)
            return std::nullopt;
        clock.utcOffsetMinutes = (sign == '-' ? -1 : 1) * (offsetHours * 60 + offsetMinutes);
    }
    return clock;
}

std::optional<HostOptions> HostOptions::Parse(int argc, const char* const* argv, std::string& error)
{
    HostOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--frames" && hasValue) {
            const std::string_view value = argv[++i];
            int64_t frames = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), frames);
            if (ec != std::errc() || end != value.data() + value.size() || frames < 0) {
                error = "--frames needs a whole number of frames, not '" + std::string(value) + "'";
                return std::nullopt;
            }
            options.frames = frames;
        } else if (arg == "--data-dir" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (arg == "--developer") {
            options.developer = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
            options.developer = true;
        } else if (arg == "--autoplay-speed" && hasValue) {
            const std::string_view value = argv[++i];
            if (value != "1" && value != "5") {
                error = "--autoplay-speed is 1 or 5, not '" + std::string(value) + "'";
                return std::nullopt;
            }
            options.autoplaySpeed = value == "5" ? 5 : 1;
        } else if (arg == "--clock" && hasValue) {
            const std::string_view value = argv[++i];
            options.clock = ParseClock(value);
            if (!options.clock) {
                error = "--clock needs a local time YYYY-MM-DDTHH:MM[+HH:MM], not '" + std::string(value) + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown or incomplete option '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    // In the window the frames take real time, so a clock advanced by the fixed step would drift from it.
    if (options.clock && !options.headless) {
        error = "--clock runs only with --headless";
        return std::nullopt;
    }
    return options;
}

std::string HostOptions::Usage(const std::string& program)
{
    return "Usage: " + program + " [options]\n"
        "  --headless        run without a window or sound (tests, the auto-play bot)\n"
        "  --frames N        stop after N frames, stepped at a fixed 1/60 s\n"
        "  --data-dir DIR    keep the player's files in DIR instead of the data folder\n"
        "  --screenshot FILE render a few frames in the window, save the last as PNG, exit\n"
        "  --developer       add the developer tools: the cheat panel and its scene\n"
        "  --autoplay        play unattended and check the game every frame (implies --developer)\n"
        "  --autoplay-speed N  1 or 5: the unattended run at that game speed\n"
        "  --clock YYYY-MM-DDTHH:MM[+HH:MM]  with --headless: start the local clock there, advanced by each frame\n"
        "  --help            show this text\n";
}

} // namespace engine
