#include "MeshFixture.h"

#include "engine/platform/FileSystem.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using engine::Vec2;
using engine::Vec3;
using game::SimpleMesh;

namespace {

class ObjExportTest : public MeshTest {
protected:
    ObjExportTest()
    {
        folder = std::filesystem::temp_directory_path() /
            ("globetrail-obj-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~ObjExportTest() override { std::filesystem::remove_all(folder); }

    std::vector<std::string> Export(const SimpleMesh& mesh)
    {
        const auto path = folder / "out.obj";
        EXPECT_TRUE(mesh.ExportToObj(path));
        std::vector<std::string> lines;
        std::istringstream text(engine::FileSystem::ReadAllText(path).value_or(""));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path folder;
};

TEST_F(ObjExportTest, OneTriangleIsMirroredInZAndListedBackwards)
{
    SimpleMesh mesh;
    mesh.vertices = {At({0, 0, 1}), At({1, 0, 1}), At({0, 1, 1})};
    mesh.vertices[1].color = {1, 0, 0, 1};
    mesh.vertices[1].code = 8;
    mesh.triangles = {Tri(0, 1, 2)};
    const std::vector<std::string> expected {"# Exported from Fenwhistle", "o obj1", "#3 vertices, 1 faces",
        "v 0 0 -1", "vt 0 0", "vn 0 0 -1", "v 1 0 -1", "vt 0 0", "vn 0 0 -1", "v 0 1 -1", "vt 0 0", "vn 0 0 -1",
        "g obj1_default", "s 1", "f 3/3/3 2/2/2 1/1/1"};
    EXPECT_EQ(Export(mesh), expected);

    const std::vector<std::string> empty {
        "# Exported from Fenwhistle", "o obj1", "#0 vertices, 0 faces", "g obj1_default", "s 1"};
    EXPECT_EQ(Export(SimpleMesh()), empty);
}

TEST_F(ObjExportTest, NumbersUseTheInvariantGeneralFormat)
{
    struct Case {
        float value;
        std::string text;
    };
    const std::vector<Case> cases {{0.1f, "0.1"}, {1234567.8f, "1234568"}, {0.00001f, "1E-05"}, {0.0001f, "0.0001"},
        {-2.5f, "-2.5"}, {12345678, "1.234568E+07"}, {100, "100"}, {1.0f / 3, "0.3333333"},
        {-0.000123456f, "-0.000123456"}, {3e-20f, "3E-20"}, {-0.0f, "0"}};
    SimpleMesh mesh;
    for (const Case& c : cases) {
        auto v = At({c.value, 0, 0}, {0, 0, 0});
        v.texuv = Vec2(c.value, 0);
        mesh.vertices.push_back(v);
    }
    const std::vector<std::string> lines = Export(mesh);
    ASSERT_EQ(lines.size(), 3 + 3 * cases.size() + 2);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(lines[3 + 3 * i], "v " + cases[i].text + " 0 0") << cases[i].value;
        EXPECT_EQ(lines[4 + 3 * i], "vt " + cases[i].text + " 0") << cases[i].value;
    }
}

TEST_F(ObjExportTest, AnUnwritablePathIsLoggedAndReported)
{
    const auto path = folder / "missing" / "out.obj";
    engine::Log::Capture log;
    EXPECT_FALSE(Quad().ExportToObj(path));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
