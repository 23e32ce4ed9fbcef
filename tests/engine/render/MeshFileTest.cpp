/*
 * Writes meshes to the binary format and reads them back, then damages the bytes in one place at a
 * time and checks the reason given for refusing them. One mesh with every attribute filled serves
 * the whole suite, and the byte offsets below fit only that mesh. Other tests go through files on
 * disk, where a loaded mesh is shared and a refused one is not remembered. The fixture resets the
 * mesh cache after each test.
 */
#include "engine/TempFolder.h"
#include "TestRuntime.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"

#include <cstring>
#include <functional>
#include <limits>

using namespace engine;

namespace {

// Every attribute the file holds, two submeshes and one bind pose.
Mesh FullMesh()
{
    // The values differ between vertices and channels, so a swapped or shifted attribute cannot
    // pass the comparison. A change to the name, the number of submeshes or the last triangle also
    // upsets the damage cases, which count on them.
    Mesh mesh("Full");
    mesh.SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0.5f}});
    mesh.SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0.6f, 0, -0.8f}});
    mesh.SetUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh.SetUv2s({{0.5f, 0.25f}, {0, 0}, {0, 0}, {0.125f, 1}});
    mesh.SetColors32({{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {1, 2, 3, 4}});
    Mesh::BoneWeight w;
    w.bone = {3, 1, 0, 0};
    w.weight = {0.75f, 0.25f, 0, 0};
    mesh.SetBoneWeights({w, w, Mesh::BoneWeight {}, w});
    Mat4 pose(1);
    // The matrix is stored by columns, so column 3 is the translation.
    pose[3] = Vec4(1, 2, 3, 1);
    mesh.SetBindPoses({pose});
    mesh.SetTriangles({0, 1, 2}, 0);
    mesh.SetTriangles({0, 2, 3, 3, 2, 1}, 1);
    return mesh;
}

void ExpectSame(const Mesh& expected, const Mesh& actual)
{
    EXPECT_EQ(expected.Name(), actual.Name());
    EXPECT_EQ(expected.Positions(), actual.Positions());
    EXPECT_EQ(expected.Normals(), actual.Normals());
    EXPECT_EQ(expected.Uvs(), actual.Uvs());
    EXPECT_EQ(expected.Uv2s(), actual.Uv2s());
    EXPECT_EQ(expected.Colors32(), actual.Colors32());
    // The sizes are asserted first because the loop indexes both lists. A failed assert leaves
    // only this helper, not the test that called it.
    ASSERT_EQ(expected.BoneWeights().size(), actual.BoneWeights().size());
    for (size_t i = 0; i < expected.BoneWeights().size(); ++i) {
        EXPECT_EQ(expected.BoneWeights()[i].bone, actual.BoneWeights()[i].bone);
        EXPECT_EQ(expected.BoneWeights()[i].weight, actual.BoneWeights()[i].weight);
    }
    EXPECT_EQ(expected.BindPoses(), actual.BindPoses());
    ASSERT_EQ(expected.SubmeshCount(), actual.SubmeshCount());
    for (int s = 0; s < expected.SubmeshCount(); ++s)
        EXPECT_EQ(expected.Triangles(s), actual.Triangles(s));
}

// Overwrites four bytes with the lowest byte first, whatever the machine's own order: 65001
// becomes E9 FD 00 00. The offset plus 4 must lie within the string.
void PutU32(std::string& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

// Offsets in the file of FullMesh: the fixed header, the name "Full", two submesh counts.
constexpr size_t VersionAt = 4, AttributesAt = 8, VerticesAt = 12, SubmeshesAt = 16, BindPosesAt = 20;
// 28 bytes of header and the four letters of the name put the first count at 32. Two counts of 4
// bytes follow, so the positions start at 40. Another name length or submesh count would move
// both.
constexpr size_t FirstCountAt = 28 + 4, PositionsAt = FirstCountAt + 8;

class MeshFileTest : public TestRuntime {
protected:
    ~MeshFileTest() override { Mesh::Reset(); }
};

TEST_F(MeshFileTest, WritesAndReadsBackEveryAttribute)
{
    const Mesh mesh = FullMesh();
    const std::string bytes = MeshFile::Write(mesh);
    EXPECT_TRUE(MeshFile::IsMeshFile(bytes));
    const auto read = MeshFile::Read(bytes, "meshes/Full");
    ASSERT_TRUE(read);
    ExpectSame(mesh, *read);

    // Without normals, the reader computes them as the JSON reader does; other attributes stay absent.
    Mesh bare("");
    bare.SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    bare.SetTriangles({0, 1, 2});
    // Leaves the mesh without normals, so that the reader has to work them out.
    bare.SetNormals({});
    const auto plain = MeshFile::Read(MeshFile::Write(bare), "meshes/Bare");
    ASSERT_TRUE(plain);
    EXPECT_EQ("Bare", plain->Name()); // an unnamed mesh takes the file's name
    ASSERT_EQ(3u, plain->Normals().size());
    // The corners run clockwise seen from -z, so the computed normal points to -z.
    EXPECT_FLOAT_EQ(-1, plain->Normals()[0].z);
    EXPECT_TRUE(plain->Uvs().empty());
    EXPECT_FALSE(plain->HasColors());
}

TEST_F(MeshFileTest, MeshSavesAFileThatLoadFindsBesideJson)
{
    test::TempFolder content;
    std::filesystem::create_directories(content / "meshes");
    Resources::SetContentRoot(content.Path());
    const Mesh mesh = FullMesh();
    ASSERT_TRUE(mesh.Save(content / "meshes/Land.bytes"));
    const auto loaded = Mesh::Load("meshes/Land");
    ASSERT_TRUE(loaded);
    ExpectSame(mesh, *loaded);
    // The same pointer, not just an equal mesh.
    EXPECT_EQ(loaded, Mesh::Load("meshes/Land")); // parsed once, shared

    Log::Capture log;
    // Saving does not create folders: the missing one makes it return false with a warning that
    // gives the path.
    EXPECT_FALSE(mesh.Save(content / "no-such-folder/Land.bytes"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no-such-folder/Land.bytes"));
}

TEST_F(MeshFileTest, DamagedFilesAreRefusedAndLoggedNamingTheFile)
{
    const std::string good = MeshFile::Write(FullMesh());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* problem;
    } cases[] = {
        {"another magic", [](std::string& b) { b[0] = 'X'; }, "not a binary mesh file"},
        {"cut in the header", [](std::string& b) { b.resize(20); }, "header is cut short"},
        {"a later version", [](std::string& b) { PutU32(b, VersionAt, 2); }, "version 2"},
        {"an unknown attribute", [](std::string& b) { PutU32(b, AttributesAt, 31 | 64); }, "unknown attribute"},
        {"too many vertices", [](std::string& b) { PutU32(b, VerticesAt, 65001); }, "at most 65000"},
        {"more vertices than bytes", [](std::string& b) { PutU32(b, VerticesAt, 65000); }, "where its counts give"},
        {"a submesh count past the end", [](std::string& b) { PutU32(b, SubmeshesAt, 0xFFFFFFFFu); },
            "counts larger than the file"},
        {"an index count past the end", [](std::string& b) { PutU32(b, FirstCountAt, 0xFFFFFFFCu); },
            "where its counts give"},
        {"bind poses past the end", [](std::string& b) { PutU32(b, BindPosesAt, 0x40000000u); }, "where its counts give"},
        {"a submesh of broken triangles", [](std::string& b) { PutU32(b, FirstCountAt, 4); }, "not whole triangles"},
        {"one byte short", [](std::string& b) { b.pop_back(); }, "where its counts give"},
        {"a byte too many", [](std::string& b) { b.push_back(0); }, "where its counts give"},
        {"an index past the vertices", [](std::string& b) { b[b.size() - 2] = 4; }, "index 4 past the 4 vertices"},
        {"a position not a number", [nan](std::string& b) { std::memcpy(&b[PositionsAt + 4], &nan, 4); }, "not finite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        Log::Capture log;
        EXPECT_FALSE(MeshFile::Read(bytes, "meshes/Damaged"));
        // Reading stops at the first problem, so exactly one error is logged.
        ASSERT_EQ(1, log.Count(LogLevel::Error));
        EXPECT_TRUE(log.Contains("Mesh file 'meshes/Damaged'"));
        EXPECT_TRUE(log.Contains(c.problem)) << log.Lines()[0].text;
    }
}

TEST_F(MeshFileTest, LoadRefusesADamagedFileAndKeepsNothing)
{
    test::TempFolder content;
    std::filesystem::create_directories(content / "meshes");
    Resources::SetContentRoot(content.Path());
    std::string bytes = MeshFile::Write(FullMesh());
    // Six bytes are the last triangle, three indices of two bytes. The cut file has whole indices
    // but fewer than its counts give.
    bytes.resize(bytes.size() - 6);
    ASSERT_TRUE(FileSystem::WriteAllText(content / "meshes/Cut.bytes", bytes));
    Log::Capture log;
    EXPECT_FALSE(Mesh::Load("meshes/Cut"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh file 'meshes/Cut'"));
    // Mended on disk, the next load reads it: a refused file is not cached.
    ASSERT_TRUE(FullMesh().Save(content / "meshes/Cut.bytes"));
    EXPECT_TRUE(Mesh::Load("meshes/Cut"));
}

} // namespace
