#include "engine/host/HostOptions.h"

#include <gtest/gtest.h>

#include <vector>

using engine::HostOptions;

namespace {

std::optional<HostOptions> Parse(std::vector<const char*> args, std::string& error)
{
    args.insert(args.begin(), "globetrail");
    return HostOptions::Parse(int(args.size()), args.data(), error);
}

} // namespace

TEST(HostOptions, ReadsEverySwitch)
{
    std::string error;
    const auto o = Parse({"--headless", "--frames", "30", "--data-dir", "/tmp/x", "--screenshot", "shot.png"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 30);
    EXPECT_EQ(o->dataDir->string(), "/tmp/x");
    EXPECT_EQ(o->screenshot->string(), "shot.png");
    const auto none = Parse({}, error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->headless);
    EXPECT_EQ(none->frames, -1);
}

TEST(HostOptions, RefusesBadArguments)
{
    for (const auto& args : std::vector<std::vector<const char*>> {{"--frames", "ten"}, {"--frames", "-3"}, {"--frames"},
             {"--data-dir"}, {"--fullscreen"}}) {
        std::string error;
        EXPECT_FALSE(Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(HostOptions, ReadsTheDeveloperSwitches)
{
    std::string error;
    const auto developer = Parse({"--developer"}, error);
    ASSERT_TRUE(developer) << error;
    EXPECT_TRUE(developer->developer);
    EXPECT_FALSE(developer->autoplay);
    const auto autoplay = Parse({"--headless", "--autoplay", "--autoplay-speed", "5", "--clock", "2026-12-31T23:50+01:00"}, error);
    ASSERT_TRUE(autoplay) << error;
    EXPECT_TRUE(autoplay->developer);
    EXPECT_TRUE(autoplay->autoplay);
    EXPECT_EQ(autoplay->autoplaySpeed, 5);
    ASSERT_TRUE(autoplay->clock);
    EXPECT_EQ(autoplay->clock->local, engine::DateTime::FromParts(2026, 12, 31, 23, 50));
    EXPECT_EQ(autoplay->clock->utcOffsetMinutes, 60);
    const auto plain = Parse({}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->developer);
    EXPECT_EQ(plain->autoplaySpeed, 1);
    EXPECT_FALSE(plain->clock);
}

TEST(HostOptions, ReadsTheClockForms)
{
    struct Case {
        const char* text;
        bool valid;
        int offset;
    };
    const Case cases[] = {
        {"2026-12-27T23:50", true, 0},
        {"2026-12-27T23:50+05:30", true, 330},
        {"2026-12-27T23:50-08:00", true, -480},
        {"2024-02-29T00:00", true, 0},
        {"2026-02-29T00:00", false, 0},
        {"2026-12-27T24:00", false, 0},
        {"2026-12-27T23:60", false, 0},
        {"2026-12-27 23:50", false, 0},
        {"2026-12-27T23:50Z", false, 0},
        {"2026-12-27T23:50+5:30", false, 0},
        {"2026-12-27T23:50*05:00", false, 0},
        {"2026-13-01T00:00", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        const auto clock = HostOptions::ParseClock(c.text);
        EXPECT_EQ(clock.has_value(), c.valid) << c.text;
        if (clock && c.valid) {
            EXPECT_EQ(clock->utcOffsetMinutes, c.offset) << c.text;
        }
    }
}

TEST(HostOptions, RefusesBadDeveloperArguments)
{
    for (const auto& args : std::vector<std::vector<const char*>> {{"--autoplay-speed", "2"}, {"--autoplay-speed"},
             {"--headless", "--clock", "tomorrow"}, {"--clock", "2026-12-27T23:50"}}) {
        std::string error;
        EXPECT_FALSE(Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(HostOptions, HelpListsTheSwitchesInOrder)
{
    const std::string usage = HostOptions::Usage("globetrail");
    size_t at = 0;
    for (const char* name : {"--headless", "--frames", "--data-dir", "--screenshot", "--developer", "--autoplay ",
             "--autoplay-speed", "--clock", "--help"}) {
        const size_t found = usage.find(name, at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
}
