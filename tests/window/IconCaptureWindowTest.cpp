#include "TestRuntime.h"

#include "engine/platform/FileSystem.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The icon capture tool run as a developer runs it, on a copy of the content the capture scene loads,
// never on the source tree.
class IconCaptureWindow : public TestRuntime {
protected:
    static constexpr int IconSize = 128;

    IconCaptureWindow() : content(engine::FileSystem::DataFolder() / "content")
    {
        const fs::path source = GLOBETRAIL_CONTENT_DIR;
        for (const char* folder : {"items", "materials", "scenes/dev"}) {
            fs::create_directories(content / folder);
            fs::copy(source / folder, content / folder, fs::copy_options::recursive);
        }
        fs::remove_all(content / "items/icons");
    }

    // The tool's exit status; its output goes to output. The game draws through the software GL driver,
    // whose allocations at exit the leak checker would report (as in LeakCheckOff.cpp).
    int Capture()
    {
        const fs::path log = engine::FileSystem::DataFolder() / "capture.log";
        const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" GLOBETRAIL='" GLOBETRAIL_PROGRAM
                                    "' '" GLOBETRAIL_CONTENT_DIR
                                    "/../tools/content/capture_item_icons' '" + content.string() + "' >'" +
            log.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        output.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    size_t Count(const std::string& text) const
    {
        size_t count = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
            ++count;
        return count;
    }

    static std::vector<std::string> ItemFiles()
    {
        std::ifstream sheet(fs::path(GLOBETRAIL_CONTENT_DIR) / "data/items.csv");
        std::vector<std::string> files;
        std::string line;
        std::getline(sheet, line);
        while (std::getline(sheet, line)) {
            std::vector<std::string> cells;
            std::stringstream row(line);
            for (std::string cell; std::getline(row, cell, ',');)
                cells.push_back(cell);
            if (cells.size() > 1)
                files.push_back(cells[1].empty() ? cells[0] : cells[1]);
        }
        return files;
    }

    fs::path content;
    std::string output;
};

} // namespace

// Every item gets a picture of its model: the capture's size, the model opaque on a clear background.
TEST_F(IconCaptureWindow, EveryItemGetsAnIconOfItsModel)
{
    ASSERT_EQ(Capture(), 0) << output;
    EXPECT_EQ(Count("[warning]") + Count("[error]"), 0u) << output;
    const auto files = ItemFiles();
    ASSERT_GE(files.size(), 20u);
    for (const std::string& file : files) {
        const auto bytes = engine::FileSystem::ReadAllBytes(content / "items/icons" / (file + ".png"));
        ASSERT_TRUE(bytes) << file;
        const auto icon = engine::Image::Decode(*bytes);
        ASSERT_TRUE(icon) << file;
        EXPECT_EQ(icon->Width(), IconSize) << file;
        EXPECT_EQ(icon->Height(), IconSize) << file;
        int ink = 0, clear = 0;
        for (int y = 0; y < icon->Height(); ++y)
            for (int x = 0; x < icon->Width(); ++x) {
                const engine::Rgba8 p = icon->At(x, y);
                ink += p.a == 255 && p.r + p.g + p.b > 60;
                clear += p.a == 0;
            }
        const int area = IconSize * IconSize;
        EXPECT_GT(ink, area / 20) << file << ": the model fills part of the picture";
        EXPECT_GT(clear, area / 4) << file << ": round a clear background";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(content / "items/icons"), {}), std::ptrdiff_t(files.size()));
}

// A capture scene with more spawn locations than models writes an icon per model, warns once and ends.
TEST_F(IconCaptureWindow, MoreSpawnLocationsThanModelsWarnOnceAndStop)
{
    const fs::path path = content / "scenes/dev/IconCapture.json";
    nlohmann::json scene;
    std::ifstream(path) >> scene;
    for (auto& object : scene["objects"])
        if (object["name"] == "Models") {
            auto& list = object["components"][0]["staticObjectsInScene"];
            list.erase(list.begin() + 2, list.end());
        }
    std::ofstream(path) << scene.dump(1);
    ASSERT_EQ(Capture(), 0) << output;
    EXPECT_EQ(Count("[warning]"), 1u) << output;
    EXPECT_EQ(Count("spawn locations but only 2 models to capture"), 1u) << output;
    EXPECT_EQ(Count("[error]"), 0u) << output;
    EXPECT_EQ(std::distance(fs::directory_iterator(content / "items/icons"), {}), 2);
    EXPECT_TRUE(fs::exists(content / "items/icons/Sextant.png"));
}
