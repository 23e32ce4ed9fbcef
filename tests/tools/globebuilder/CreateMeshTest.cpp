/*
 * Writes small map files, lets the mesh builder turn them into land objects and checks the names,
 * geometry, camera position and errors that come out. The builder is a scene component: a test
 * sets its fields, then Step makes it begin and build, and the results appear as children of its
 * object. Two tests also call its methods directly. Removed objects stay until the removals are
 * flushed, so tests that build more than once flush in between.
 */
#include "BakerFixture.h"

#include "tools/globebuilder/CreateMesh.h"

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

#include <cmath>

using engine::LogLevel;
using engine::Vec3;
using game::tools::CreateMesh;

namespace {

class ShapeMeshBuilder : public BakerFixture {
protected:
    // Returns a builder that has not begun yet, so a test can still change its fields before the
    // first Step. The limit of 100 records is above what any map here holds, so whole files are
    // built.
    CreateMesh& Builder(const std::string& map)
    {
        engine::SceneObject& object = engine::SceneObject::Create("Builder");
        auto& builder = object.AddComponent<CreateMesh>();
        builder.objMeshOrigLand = engine::Handle<engine::SceneObject>(land);
        builder.fileNameSHP = map;
        builder.numShapeRecords = 100;
        return builder;
    }

    // Initialised after the base class is constructed, so the template can be created in the
    // running scene.
    engine::SceneObject& land = LandTemplate();
};

TEST_F(ShapeMeshBuilder, NamesComeFromTheTableTrimmedOrFromTheRecordIndex)
{
    std::vector<std::vector<Ring>> records(13, {Square(0, 0, 1, 1)});
    // Left out of the output, but it still uses up index 5.
    records[5] = {{{0, 0}, {0, 1}}}; // too few points: no object
    std::vector<std::string> names(13, "x");
    // Cut to 8 characters this is two spaces and "Rurita"; the leading spaces are trimmed from the
    // object's name.
    names[12] = "  Ruritania";
    names[12].resize(8);
    const std::string map = WriteMap("names", records, names);
    CreateMesh& builder = Builder(map);
    Step();

    const auto out = Output(builder.Object());
    // Thirteen records less the short one. The last object is still called 12, so the number is
    // the record's index and not its place in the output.
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out.back()->Name(), "12_Rurita"); // the field is 8 wide
    EXPECT_TRUE(out.back()->ActiveSelf());
    // The ring in the file has five points; the repeated closing point gives no vertex.
    EXPECT_EQ(MeshOf(*out.back()).VertexCount(), 4u);

    // Without a table: "Country_" and the index; a second build replaces the first.
    builder.CreateShapeMesh(*builder.shape, 12, 1, false, false, false, 1, nullptr);
    Runtime().FlushRemovals();
    const auto again = Output(builder.Object());
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->Name(), "Country_12");
}

TEST_F(ShapeMeshBuilder, TerracesCutFlatSlabsWithSkirts)
{
    const std::string map = WriteMap("terrace", {{Square(0, 0, 2, 2)}});
    struct Case {
        int numLayers;
        std::vector<float> layers;
        int clampedTo;
        size_t triangles; // 2 of the square, 8 of its skirt (4 border edges, 2 each)
    };
    // Three layers asked for with two heights given are clamped to 2. One and two layers both give
    // 10 triangles, and zero layers leave the bare square.
    for (const Case& c : {Case {0, {1, 2}, 0, 2}, Case {3, {1, 2}, 2, 10}, Case {1, {0.5f}, 1, 10}}) {
        CreateMesh& builder = Builder(map);
        builder.numLayers = c.numLayers;
        builder.layers = c.layers;
        builder.height_factor = 0.1f;
        Step();
        EXPECT_EQ(builder.numLayers, c.clampedTo);
        const auto out = Output(builder.Object());
        ASSERT_EQ(out.size(), 1u);
        const engine::Mesh& mesh = MeshOf(*out[0]);
        EXPECT_EQ(mesh.AllTriangles().size() / 3, c.triangles) << c.numLayers;
        float lowest = 0;
        for (const Vec3 p : mesh.Positions())
            lowest = std::min(lowest, p.z);
        EXPECT_FLOAT_EQ(lowest, c.triangles > 2 ? -1.0f : 0.0f); // the skirt reaches one unit down
        // Detached and destroyed with its output, so the next round starts without the old
        // builder.
        builder.Object().GetNode().SetParent(nullptr);
        engine::SceneObject::Destroy(builder.Object());
        Runtime().FlushRemovals();
    }
}

TEST_F(ShapeMeshBuilder, CameraLooksAtTheResult)
{
    engine::SceneObject& cameraObject = engine::SceneObject::Create("Camera");
    cameraObject.AddComponent<engine::Camera>();
    cameraObject.SetTag("MainCamera");
    // Together the squares span x from -10 to 30 and y from 40 to 60. Their centre is (10, 50),
    // and the camera's distance of 40 equals the larger extent.
    const std::string map = WriteMap("camera", {{Square(-10, 40, 30, 50)}, {Square(0, 50, 5, 60)}});

    CreateMesh& flat = Builder(map);
    Step();
    EXPECT_EQ(cameraObject.GetNode().Position(), Vec3(10, 50, -40));

    CreateMesh& globe = Builder(map);
    globe.convert_to_3d = true;
    Step();
    EXPECT_EQ(cameraObject.GetNode().Position(), Vec3(0, 0, -10));
    const auto out = Output(globe.Object());
    ASSERT_EQ(out.size(), 2u);
    // Converted to the globe, the vertices lie on a sphere of radius 6.
    for (const Vec3 p : MeshOf(*out[0]).Positions())
        EXPECT_NEAR(engine::math::Length(p), 6.0f, 1e-4f);
    (void)flat;
}

TEST_F(ShapeMeshBuilder, FileErrorsStopTheBuildLogged)
{
    engine::Log::Capture log;
    CreateMesh& missing = Builder((dataFolder / "nothing").string());
    const std::string map = WriteMap("short", {{Square(0, 0, 1, 1)}});
    CreateMesh& beyond = Builder(map);
    beyond.firstShapeRecord = 4;
    // Both builders begin in this one step, and each logs one error: the first has no file, the
    // second starts at record 4 of a map with one record.
    Step();
    EXPECT_TRUE(Output(missing.Object()).empty());
    EXPECT_TRUE(Output(beyond.Object()).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "record 4"));
}

TEST_F(ShapeMeshBuilder, AltitudeFromTheMaps)
{
    CreateMesh builder;
    // Every texel is the same full blue, so the sampled height is 1 wherever the lookup falls, and
    // the factor 0.5 gives an altitude of 0.5.
    auto map = std::make_shared<engine::Texture>(2, 2, engine::Rgba8 {0, 0, 255, 255});
    builder.texHeightMap = map;
    builder.height_factor = 0.5f;
    game::SimpleMesh mesh;
    mesh.vertices.resize(2);
    // Starts at 3 to show that a coast vertex is set to 0 rather than left as it was.
    mesh.vertices[0].pos = {0, 0, 3};
    mesh.vertices[0].code = 0; // coast: no height
    mesh.vertices[1].pos = {90, 45, 0};
    mesh.vertices[1].code = 1;
    EXPECT_FLOAT_EQ(builder.SetAltitudeFromHeightMap(mesh), 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[0].pos.z, 0);
    EXPECT_FLOAT_EQ(mesh.vertices[1].pos.z, 0.5f);
    // Longitude and latitude become texture coordinates: (90 + 180) / 360 = 0.75 and (45 + 90) /
    // 180 = 0.75.
    EXPECT_EQ(mesh.vertices[1].texuv, engine::Vec2(0.75f, 0.75f));

    // Strips spaces from the end and stops at the tab; leading spaces stay.
    EXPECT_EQ(CreateMesh::RemoveTrailingSpace(" a b \t  "), " a b \t");
}

} // namespace
