#include "engine/platform/LinkOpener.h"

#include "TestRuntime.h"
#include "engine/ScopedEnvironment.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

using engine::LinkOpener;

namespace {

class LinkOpenerTest : public TestRuntime {};

TEST_F(LinkOpenerTest, OnlyWebAddressesOpenAndOthersAreReported)
{
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.org/\nrm -rf", false},
        {"--help https://example.org", false},
    };
    for (const Case& c : cases) {
        engine::Log::Capture log;
        const size_t before = LinkOpener::Recorded().size();
        EXPECT_EQ(LinkOpener::Open(c.address), c.opens) << c.address;
        EXPECT_EQ(LinkOpener::Recorded().size(), before + (c.opens ? 1 : 0)) << c.address;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.opens ? 0 : 1) << c.address;
    }
    EXPECT_EQ(LinkOpener::Recorded().front(), "https://example.org/privacy");
}

TEST_F(LinkOpenerTest, TheAddressReachesTheLauncherAsOneArgumentWithBlanksAndQuotes)
{
    const std::string address = "https://example.org/a b?q=\"x\"&r='y';$(echo no)";
    EXPECT_EQ(LinkOpener::Command(address), (std::vector<std::string> {"xdg-open", address}));

    const std::filesystem::path out = engine::FileSystem::DataFolder() / "args.txt";
    engine::test::ScopedEnvironment env("LINK_OPENER_OUT", out.string());
    LinkOpener::SetLauncher(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine/record-args");
    const int pid = LinkOpener::Launch(address);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + address);
}

TEST_F(LinkOpenerTest, ALauncherThatCannotStartIsReported)
{
    LinkOpener::SetLauncher("no-such-launcher-for-links");
    engine::Log::Capture log;
    EXPECT_EQ(LinkOpener::Launch("https://example.org"), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no-such-launcher-for-links"));
}

} // namespace
