#include "engine/platform/PlatformStore.h"

#include "TestRuntime.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <string>

namespace {

using engine::FileSystem;
using engine::Log;
using engine::LogLevel;
using engine::PlatformStore;

class PlatformStoreTest : public TestRuntime {
protected:
    ~PlatformStoreTest() override { PlatformStore::Reset(); }

    static std::string Stored() { return FileSystem::ReadAllText(FileSystem::DataPath(PlatformStore::FileName)).value_or(""); }
};

TEST_F(PlatformStoreTest, ValuesOutliveARestartInTheirOwnFile)
{
    EXPECT_EQ(PlatformStore::GetString("txp_lastShownGlobalPromo", "none"), "none");
    PlatformStore::SetString("txp_lastShownGlobalPromo", "winter");
    PlatformStore::SetInt("count", 3);
    PlatformStore::SetFloat("volume", 0.25);
    PlatformStore::Reset();
    EXPECT_EQ(PlatformStore::GetString("txp_lastShownGlobalPromo"), "winter");
    EXPECT_EQ(PlatformStore::GetInt("count"), 3);
    EXPECT_DOUBLE_EQ(PlatformStore::GetFloat("volume"), 0.25);
    // A value read as another kind gives the default.
    EXPECT_EQ(PlatformStore::GetInt("txp_lastShownGlobalPromo", -1), -1);
    PlatformStore::DeleteKey("count");
    PlatformStore::Reset();
    EXPECT_FALSE(PlatformStore::HasKey("count"));
    EXPECT_FALSE(FileSystem::Exists(FileSystem::DataPath("appinfo.txt")));
}

TEST_F(PlatformStoreTest, ADamagedFileIsSetAsideAndEveryKeyReadsItsDefault)
{
    for (const std::string damaged : {"{\"a\": ", "[1, 2]", "{\"a\": {\"b\": 1}}", "{\"a\": true}", "\xff\xfe"}) {
        SCOPED_TRACE(damaged);
        PlatformStore::Reset();
        FileSystem::Delete(FileSystem::DataPath("platform_store.json.damaged"));
        ASSERT_TRUE(FileSystem::WriteAllText(FileSystem::DataPath(PlatformStore::FileName), damaged));
        Log::Capture log;
        EXPECT_EQ(PlatformStore::GetString("a", "default"), "default");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged"));
        EXPECT_EQ(FileSystem::ReadAllText(FileSystem::DataPath("platform_store.json.damaged")).value_or(""), damaged);
        PlatformStore::SetString("a", "fresh");
        PlatformStore::Reset();
        EXPECT_EQ(PlatformStore::GetString("a"), "fresh");
    }
}

TEST_F(PlatformStoreTest, AWriteThatDiesMidwayLeavesTheOldFileWhole)
{
    PlatformStore::SetString("a", "old");
    const std::string before = Stored();
    FileSystem::FailNextWriteAfter(3);
    PlatformStore::SetString("a", "new value");
    EXPECT_EQ(Stored(), before);
    PlatformStore::Reset();
    EXPECT_EQ(PlatformStore::GetString("a"), "old");
}

} // namespace
