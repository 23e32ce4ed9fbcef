#include "TestRuntime.h"

#include <fstream>

using namespace engine;

namespace {

class ResourcesTest : public TestRuntime {
protected:
    ResourcesTest()
    {
        std::filesystem::create_directories(dataFolder / "content/data");
        std::ofstream(dataFolder / "content/data/sheet.csv", std::ios::binary) << "\xEF\xBB\xBFkey,en\r\n";
        Resources::SetContentRoot(dataFolder / "content");
    }
};

} // namespace

TEST_F(ResourcesTest, BytesKeepTheByteOrderMarkAndTextDropsIt)
{
    EXPECT_EQ(Resources::LoadBytes("data/sheet"), "\xEF\xBB\xBFkey,en\r\n");
    EXPECT_EQ(Resources::LoadText("data/sheet"), "key,en\r\n");
}

TEST_F(ResourcesTest, MissingOrEscapingPathsGiveNothing)
{
    const std::string absolute = (dataFolder / "content/data/sheet").string();
    const struct {
        std::string path;
        bool refused;
    } cases[] {{"data/none", false}, {"", false}, {"../content/data/sheet", true}, {"data/../data/sheet", true},
        {absolute, true}, {"/data/sheet", true}};
    for (const auto& c : cases) {
        Log::Capture capture;
        EXPECT_FALSE(Resources::LoadBytes(c.path)) << c.path;
        EXPECT_FALSE(Resources::LoadText(c.path)) << c.path;
        EXPECT_EQ(capture.Contains(LogLevel::Error, "'" + c.path + "' refused"), c.refused) << c.path;
    }
}
