/*
 * Covers three mesh tools: a loader for a small OBJ dialect, a sphere generator and vertex labels
 * for a mesh on screen. The loader parses text into shared positions, then flattens these into a
 * mesh with separate corners for each triangle. Loader and sphere are tested directly and as
 * components that fill the renderer beside them when they begin. The labels are computed on
 * request from a camera and a chosen renderer.
 */
#include "TestRuntime.h"

#include "tools/globebuilder/CreateSphere.h"
#include "tools/globebuilder/MeshAnnotation.h"
#include "tools/globebuilder/ObjLoader.h"

#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <array>
#include <fstream>

using engine::LogLevel;
using engine::Rgba;
using engine::Vec2;
using engine::Vec3;
using game::ObjLoader;

namespace {

class DebugMeshes : public TestRuntime {
protected:
    // Clears what SimpleMesh keeps statically, so one test's meshes do not reach the next.
    ~DebugMeshes() override { game::SimpleMesh::Reset(); }

    // The renderer goes on first, since the components under test put their mesh into the one on
    // their own object.
    engine::SceneObject& WithRenderer(const char* name)
    {
        engine::SceneObject& object = engine::SceneObject::Create(name);
        object.AddComponent<engine::MeshRenderer>();
        return object;
    }

    // An array can be compared whole, and a failure then prints all three indices.
    static std::array<int32_t, 3> Corners(const game::SimpleMesh::Triangle& t) { return {t.idx0, t.idx1, t.idx2}; }
};

} // namespace

TEST_F(DebugMeshes, ObjDialect)
{
    engine::Log::Capture log;
    // Face corners count from 1 and the results from 0. The first number of a corner picks the
    // vertex, whether it is written 3/3/3, 2//2 or 1/1.
    const auto c = ObjLoader::Parse("v 1 2 3\n"
                                    "v 0.5 -1 2.25\n"
                                    "v 0 0 1\r\n"
                                    "vt 1 0\n"          // six characters: skipped
                                    "vt 0.5 0.25\n"
                                    "vn 0.0 1.0 0.0\n"  // normals are ignored
                                    "vc 255 0 51 255\n"
                                    "f 1 2 3\n"         // corners without slashes: no triangle, logged
                                    "f 1/1 2/2 3/3\n"
                                    "f 3/3/3 2//2 1/1 9/9\n" // further corners ignored
                                    "f 1/1 2/2 7/7\n"   // a vertex that does not exist
                                    "f 1/1\n"           // too short
                                    "# comment line\n",
        "t.obj");
    EXPECT_EQ(c.positions, (std::vector<Vec3> {{1, 2, 3}, {0.5f, -1, 2.25f}, {0, 0, 1}}));
    // vt and vc index like the positions; missing lines read as (0, 0) and white.
    EXPECT_EQ(c.uvs, (std::vector<Vec2> {{0.5f, 0.25f}, {0, 0}, {0, 0}}));
    // Colour bytes are divided by 255, so 51 becomes 0.2.
    EXPECT_EQ(c.colors, (std::vector<Rgba> {{1, 0, 0.2f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}));
    EXPECT_EQ(c.indices, (std::vector<uint32_t> {0, 1, 2, 2, 1, 0}));
    // The two warnings come from the face without slashes and the one naming vertex 7. The face
    // with a single corner is dropped without a message.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "t.obj:8: a face without three vertices"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "t.obj:11: a face without three vertices"));
}

// Flatness 1 gives every corner the face colour, and lower values keep part of its own. The face
// colour expected here is half the sum of the corners, not their mean: red 1 / 2 = 0.5, alpha (1 +
// 1 + 0) / 2 = 1.
TEST_F(DebugMeshes, FlatnessBlendsEachTriangleTowardItsFaceColour)
{
    ObjLoader::Contents c;
    c.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    c.uvs = {{0, 0}, {1, 0}, {0, 1}};
    c.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0}};
    c.indices = {0, 1, 2, 2, 1, 0};
    game::SimpleMesh full;
    ObjLoader::Flatten(c, 1, full);
    // Corners are not shared: two triangles over the same three points give six vertices, so each
    // can carry its own face colour.
    ASSERT_EQ(full.vertices.size(), 6u);
    ASSERT_EQ(full.triangles.size(), 2u);
    EXPECT_EQ(Corners(full.triangles[1]), (std::array<int32_t, 3> {3, 4, 5}));
    for (const auto& v : full.vertices)
        EXPECT_EQ(v.color, (Rgba {0.5f, 0.5f, 0.5f, 1}));
    // Vertex 3 is the first corner of the second triangle, whose index 2 leads to the third
    // position.
    EXPECT_EQ(full.vertices[3].pos, Vec3(0, 1, 0));
    EXPECT_EQ(full.vertices[3].texuv, Vec2(0, 1));
    EXPECT_EQ(full.vertices[3].normal, Vec3(0));
    game::SimpleMesh half;
    ObjLoader::Flatten(c, 0.5f, half);
    // Halfway between its own (0, 0, 1, 0) and the face colour (0.5, 0.5, 0.5, 1).
    EXPECT_EQ(half.vertices[2].color, (Rgba {0.25f, 0.25f, 0.75f, 0.5f}));
}

TEST_F(DebugMeshes, ObjLoaderFillsItsRenderMeshWhenItBegins)
{
    const auto folder = dataFolder / "content";
    std::filesystem::create_directories(folder / "meshes");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader opens it.
    std::ofstream(folder / "meshes/tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nvc 0 255 0 255\nf 1/1 2/2 3/3\n";
    engine::Resources::SetContentRoot(folder);
    engine::SceneObject& object = WithRenderer("Obj");
    auto& loader = object.AddComponent<ObjLoader>();
    loader.fileNameOBJ = "meshes/tri.obj";
    Step();
    const auto& mesh = object.GetComponent<engine::MeshRenderer>()->SharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->AllTriangles(), (std::vector<uint32_t> {0, 1, 2}));
    EXPECT_EQ(mesh->Colors()[0], (Rgba {0, 1, 0, 1}));
    // The file has no normals, so these three were worked out while loading.
    EXPECT_EQ(mesh->Normals().size(), 3u);
}

TEST_F(DebugMeshes, SphereOfFourSegmentsAndTwoBands)
{
    game::CreateSphere sphere;
    sphere.radius = 2;
    sphere.segments_horizontally = 4;
    sphere.segments_vertically = 2;
    game::SimpleMesh mesh;
    ASSERT_TRUE(sphere.Build(mesh));
    // Two bands have one ring of 4 vertices between them, and the two poles make it 6. The top
    // pole is vertex 0 and the bottom pole is the last.
    ASSERT_EQ(mesh.vertices.size(), 6u);
    EXPECT_EQ(mesh.vertices[0].pos, Vec3(0, 2, 0));
    EXPECT_EQ(mesh.vertices[5].normal, Vec3(0, -1, 0));
    EXPECT_EQ(mesh.vertices[0].color, (Rgba {1, 1, 1, 1}));
    EXPECT_EQ(mesh.vertices[1].color, (Rgba {0, 0, 1, 1}));
    EXPECT_NEAR(mesh.vertices[2].pos.z, 2, 1e-4);
    EXPECT_NEAR(mesh.vertices[1].pos.y, 0, 1e-4);
    std::vector<std::array<int32_t, 3>> triangles;
    for (const auto& t : mesh.triangles)
        triangles.push_back(Corners(t));
    // Four triangles fan out from the top pole and four from the bottom one. Vertex 4 joins back
    // to vertex 1 to close the ring.
    EXPECT_EQ(triangles, (std::vector<std::array<int32_t, 3>> {{0, 1, 4}, {0, 2, 1}, {0, 3, 2}, {0, 4, 3}, {5, 4, 1},
                             {5, 1, 2}, {5, 2, 3}, {5, 3, 4}}));

    // Three bands give two rings: 2 + 2 * 4 = 10 vertices, and 4 + 8 + 4 = 16 triangles. The mesh
    // is reused, so these counts also show that Build replaces the old contents.
    sphere.segments_vertically = 3;
    ASSERT_TRUE(sphere.Build(mesh));
    EXPECT_EQ(mesh.vertices.size(), 10u);
    EXPECT_EQ(mesh.triangles.size(), 16u);
    // The band between the rings starts after the four cap triangles, at the seam: vertex 4 ends
    // the upper ring, 1 begins it, and 8 and 5 are their partners below.
    EXPECT_EQ(Corners(mesh.triangles[4]), (std::array<int32_t, 3> {4, 1, 5}));
    EXPECT_EQ(Corners(mesh.triangles[5]), (std::array<int32_t, 3> {4, 5, 8}));
}

TEST_F(DebugMeshes, SphereWithoutBandsOrSegmentsBuildsNothing)
{
    // One band, no segments and a negative number of segments are each refused.
    for (const auto& [h, v] : {std::pair {4, 1}, std::pair {0, 4}, std::pair {-3, 5}}) {
        engine::SceneObject& object = WithRenderer("Sphere");
        auto& sphere = object.AddComponent<game::CreateSphere>();
        sphere.segments_horizontally = h;
        sphere.segments_vertically = v;
        engine::Log::Capture log;
        Step();
        // The spheres of earlier rounds are still in the scene, so a count of 1 also shows that
        // they do not warn again.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << h << " " << v;
        EXPECT_EQ(object.GetComponent<engine::MeshRenderer>()->SharedMesh(), nullptr);
    }
}

TEST_F(DebugMeshes, AnnotationLabelsEachVertexBesideItsScreenPoint)
{
    engine::SceneObject& eye = engine::SceneObject::Create("Camera");
    eye.GetNode().SetLocalPosition({0, 0, -10});
    auto& camera = eye.AddComponent<engine::Camera>();
    engine::SceneObject& holder = WithRenderer("Holder");
    holder.GetNode().SetLocalPosition({1, 0, 0});
    auto mesh = std::make_shared<engine::Mesh>("m");
    // Moved by the holder's offset of 1 in x, the vertices lie at (1, 0, 0), (1, 0, -20) and (0,
    // 0, 0) in the world. The camera stands at z = -10 and looks toward positive z.
    mesh->SetPositions({{0, 0, 0}, {0, 0, -20}, {-1, 0, 0}});
    holder.GetComponent<engine::MeshRenderer>()->SetSharedMesh(mesh);
    auto& annotation = engine::SceneObject::Create("Annotation").AddComponent<game::MeshAnnotation>();
    // Without a chosen renderer there is nothing to label; a null camera gives an empty list as
    // well.
    EXPECT_TRUE(annotation.Labels(&camera).empty());
    annotation.currentMesh = engine::Handle<engine::MeshRenderer>(holder.GetComponent<engine::MeshRenderer>());

    const auto labels = annotation.Labels(&camera);
    ASSERT_EQ(labels.size(), 2u); // vertex 1 lies behind the camera
    const Vec3 screen = camera.WorldToScreenPoint({1, 0, 0});
    const float height = engine::Device::ScreenSize().y;
    EXPECT_EQ(labels[0].index, 0);
    EXPECT_FLOAT_EQ(labels[0].topLeft.x, screen.x - 5);
    // Screen points count y from the bottom and labels from the top, hence the height less y. The
    // label then sits 5 further left and up.
    EXPECT_FLOAT_EQ(labels[0].topLeft.y, height - screen.y - 5);
    // A label keeps its vertex's index in the mesh, so the skipped vertex leaves a gap in the
    // numbers.
    EXPECT_EQ(labels[1].index, 2);
    EXPECT_FLOAT_EQ(labels[1].topLeft.y, labels[0].topLeft.y);
    EXPECT_TRUE(annotation.Labels(nullptr).empty());
}
