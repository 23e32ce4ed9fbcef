#include "engine/platform/Device.h"

#include "engine/ScopedEnvironment.h"
#include "engine/TempFolder.h"
#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { FileSystem::SetDataFolder(folder.Path()); }
    void TearDown() override
    {
        Device::Reset();
        FileSystem::Reset();
    }

    test::TempFolder folder;
};

TEST(DeviceLanguage, LocaleNamesMapToEngineLanguages)
{
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "German"},
        {"en_US", "English"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"fr", "French"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"nb_NO", "Norwegian"},
        {"sr_RS@latin", "SerboCroatian"},
        {"iw_IL", "Hebrew"},
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"tlh_KL", "Unknown"},
        {"xx", "Unknown"},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(language, Device::LanguageFromLocale(locale)) << locale;
}

TEST_F(DeviceTest, SystemLanguageReadsLocaleVariablesInPrecedence)
{
    const test::ScopedEnvironment all("LC_ALL", std::nullopt);
    const test::ScopedEnvironment messages("LC_MESSAGES", "it_IT.UTF-8");
    const test::ScopedEnvironment lang("LANG", "ja_JP.UTF-8");
    EXPECT_EQ("Italian", Device::SystemLanguage());
    {
        const test::ScopedEnvironment allSet("LC_ALL", "ko_KR");
        EXPECT_EQ("Korean", Device::SystemLanguage());
    }
    Device::SetSystemLanguageOverride("Swedish");
    EXPECT_EQ("Swedish", Device::SystemLanguage());
    Device::Reset();
    EXPECT_EQ("Italian", Device::SystemLanguage());
}

TEST_F(DeviceTest, UniqueIdentifierIsStableAndStoredInTheDataFolder)
{
    const std::string id = Device::UniqueIdentifier();
    ASSERT_EQ(32u, id.size());
    EXPECT_EQ(std::string::npos, id.find_first_not_of("0123456789abcdef"));
    EXPECT_EQ(id, Device::UniqueIdentifier());
    Device::Reset();
    EXPECT_EQ(id, Device::UniqueIdentifier());
    EXPECT_EQ(id, FileSystem::ReadAllText(folder / "device_id"));

    const test::TempFolder other;
    FileSystem::SetDataFolder(other.Path());
    EXPECT_NE(id, Device::UniqueIdentifier());
}

TEST_F(DeviceTest, MalformedIdentifierFileIsReplaced)
{
    ASSERT_TRUE(FileSystem::WriteAllText(folder / "device_id", "not-an-id"));
    const Log::Capture log;
    const std::string id = Device::UniqueIdentifier();
    EXPECT_EQ(32u, id.size());
    EXPECT_EQ(id, FileSystem::ReadAllText(folder / "device_id"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "device id"));
}

TEST_F(DeviceTest, HostStateAndResetDefaults)
{
    EXPECT_EQ(Vec2(1280, 720), Device::ScreenSize());
    Device::SetScreenSize(Vec2(800, 600));
    Device::RequestQuit();
    Device::SetKeepScreenAwake(true);
    Device::SetReachabilityOverride(Device::Reachability::Carrier);
    EXPECT_EQ(Vec2(800, 600), Device::ScreenSize());
    EXPECT_TRUE(Device::QuitRequested());
    EXPECT_TRUE(Device::KeepScreenAwake());
    EXPECT_EQ(Device::Reachability::Carrier, Device::InternetReachability());
    Device::Reset();
    EXPECT_EQ(Vec2(1280, 720), Device::ScreenSize());
    EXPECT_FALSE(Device::QuitRequested());
    EXPECT_FALSE(Device::KeepScreenAwake());
}

TEST_F(DeviceTest, LowMemoryListenersRunInOrderUntilReset)
{
    std::string calls;
    Device::AddLowMemoryListener([&] { calls += 'a'; });
    Device::AddLowMemoryListener([&] {
        calls += 'b';
        Device::AddLowMemoryListener([&] { calls += 'c'; });
    });
    Device::NotifyLowMemory();
    EXPECT_EQ("ab", calls);
    Device::Reset();
    Device::NotifyLowMemory();
    EXPECT_EQ("ab", calls);
}

TEST(DeviceInfo, VersionAndProcessors)
{
    EXPECT_EQ(GLOBETRAIL_VERSION, Device::AppVersion());
    EXPECT_GE(Device::ProcessorCount(), 1);
    Device::SetProcessorCountOverride(3);
    EXPECT_EQ(Device::ProcessorCount(), 3);
    Device::SetProcessorCountOverride(0);
    EXPECT_EQ(Device::ProcessorCount(), 1) << "a machine has at least one";
    Device::Reset();
    EXPECT_NE(Device::ProcessorCount(), 0);
}

// What the developer overlays show: the machine's own answers unless a test pins them.
TEST(DeviceInfo, SystemModelAndMemory)
{
    EXPECT_EQ(Device::OperatingSystem().rfind("Linux ", 0), 0u) << Device::OperatingSystem();
    EXPECT_FALSE(Device::DeviceModel().empty());
    EXPECT_GT(Device::SystemMemorySize(), 0) << "from /proc/meminfo";
    EXPECT_EQ(Device::GraphicsMemorySize(), 0) << "no window backend asked the driver";
    Device::SetOperatingSystemOverride("Testix 1");
    Device::SetDeviceModelOverride("Bench");
    Device::SetSystemMemoryOverride(512);
    Device::SetGraphicsMemorySize(-5);
    EXPECT_EQ(Device::OperatingSystem(), "Testix 1");
    EXPECT_EQ(Device::DeviceModel(), "Bench");
    EXPECT_EQ(Device::SystemMemorySize(), 512);
    EXPECT_EQ(Device::GraphicsMemorySize(), 0) << "never negative";
    Device::SetGraphicsMemorySize(1024);
    Device::SetHasWindow(true);
    Device::Reset();
    EXPECT_NE(Device::OperatingSystem(), "Testix 1");
    EXPECT_EQ(Device::GraphicsMemorySize(), 0);
    EXPECT_FALSE(Device::HasWindow());
}

} // namespace
} // namespace engine
