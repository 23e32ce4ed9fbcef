/*
 * Runs MeshClipper on maps written to disk and measures the meshes it produces. Make attaches a
 * configured clipper to an object of its own, the test then changes fields on it, Step lets it
 * build, and Output collects the objects made for that clipper. Fields therefore have to be set
 * before the first Step. Some tests call BuildPart directly instead, to look at the mesh of a
 * single part. The last test loads the bakers from scene files, to check that they fail alike.
 */
#include "BakerFixture.h"

#include "tools/globebuilder/GlobeBuilderComponents.h"
#include "tools/globebuilder/LandBaker.h"
#include "tools/globebuilder/MeshClipper.h"

#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <cmath>
#include <fstream>
#include <sstream>

using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using game::MeshClipper;

namespace {

class Clipper : public BakerFixture {
protected:
    // Each call creates a new object, so the outputs of two clippers on the same map stay apart.
    MeshClipper& Make(const std::string& map)
    {
        engine::SceneObject& object = engine::SceneObject::Create("Clipper");
        auto& clipper = object.AddComponent<MeshClipper>();
        clipper.objMeshOrigLand = engine::Handle<engine::SceneObject>(land);
        clipper.fileNameSHP = map;
        clipper.numShapes = 10;
        clipper.mergeDist = 0.0001f;
        clipper.earthRadius = 6;
        return clipper;
    }

    // A cutting mesh whose triangles are given clockwise in degrees.
    engine::MeshRenderer& CuttingMesh(const std::vector<std::array<Vec2, 3>>& triangles)
    {
        std::vector<Vec3> positions;
        std::vector<uint32_t> indices;
        // The inverse of CuttingMeshToMap, where 0.17578125 is 360 / 2048. Longitude 180 gives
        // -1024 - 1024 = -2048, and latitude 90 gives -512 + 512 = 0.
        const auto toMesh = [](Vec2 d) { return Vec3(d.x / -0.17578125f - 1024, d.y / -0.17578125f + 512, 0); };
        for (const auto& t : triangles) {
            // Triangles get three vertices of their own even where they touch, so any sharing in
            // the result comes from the clipper's welding.
            const auto first = uint32_t(positions.size());
            for (const Vec2 corner : {t[0], t[2], t[1]}) // the clipper reads c0, c2, c1
                positions.push_back(toMesh(corner));
            indices.insert(indices.end(), {first, first + 1, first + 2});
        }
        auto mesh = std::make_shared<engine::Mesh>("cutting");
        mesh->SetPositions(positions);
        mesh->SetTriangles(indices);
        auto& renderer = engine::SceneObject::Create("Cutting").AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMesh(mesh);
        return renderer;
    }

    // Sums half the length of each cross product. The sign is lost, so a reversed triangle still
    // adds its area and overlapping ones count twice.
    static float FlatArea(const engine::Mesh& mesh)
    {
        float area = 0;
        const auto& p = mesh.Positions();
        const auto& t = mesh.AllTriangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3)
            area += engine::math::Length(engine::math::Cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]])) / 2;
        return area;
    }

    engine::SceneObject& land = LandTemplate();
};

TEST(ClipperFrame, CuttingMeshCornersSpanTheWholeMap)
{
    EXPECT_EQ(MeshClipper::CuttingMeshToMap({-2048, 0, 0}), Vec2(180, 90));
    EXPECT_EQ(MeshClipper::CuttingMeshToMap({0, 1024, 0}), Vec2(-180, -90));
    // The middle of the cutting mesh is the map's origin, and the height of 7 has no effect.
    EXPECT_EQ(MeshClipper::CuttingMeshToMap({-1024, 512, 7}), Vec2(0, 0));
}

TEST(ClipperFrame, RectanglesOverlapOnlyWhenTheirInsidesMeet)
{
    const game::Polygon::Rect part {0, 0, 10, 10};
    struct Case {
        game::Polygon::Rect other;
        bool overlap;
    };
    // The first two rectangles only share the line x = 10 or y = 10 with the part. The third
    // reaches 0.1 inside, the fourth lies wholly within the part and the last encloses it.
    for (const Case& c : {Case {{10, 0, 5, 5}, false}, Case {{-5, 10, 5, 5}, false}, Case {{9.9f, 9.9f, 5, 5}, true},
             Case {{2, 2, 1, 1}, true}, Case {{-1, -1, 12, 12}, true}})
        EXPECT_EQ(game::LandBaker::Overlap(part, c.other), c.overlap) << c.other.x << "," << c.other.y;
}

TEST_F(Clipper, PlainFansFlatInDegreesOrOnTheSphere)
{
    // An L: two convex pieces.
    const Ring ell {{0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 5}, {10, 0}};
    // The area is 10 * 5 for the lower bar and 5 * 5 for the upper one, 75 in all.
    const std::string map = WriteMap("ell", {{ell}}, {"Land"});
    MeshClipper& flat = Make(map);
    // Both clippers read the same map and build in the same Step, and differ only in convertTo3D.
    MeshClipper& round = Make(map);
    round.convertTo3D = true;
    Step();

    const auto out = Output(flat.Object());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->Name(), "Island_0_v6Land    "); // the value as stored, padding included
    EXPECT_NEAR(FlatArea(MeshOf(*out[0])), 75, 1e-3);
    for (const Vec3 p : MeshOf(*out[0]).Positions())
        EXPECT_EQ(p.z, 0);
    // On the sphere the vertices lie at earthRadius, since no height map is set.
    for (const Vec3 p : MeshOf(*Output(round.Object()).at(0)).Positions())
        EXPECT_NEAR(engine::math::Length(p), 6, 1e-4);

    // Output does not show vertex codes, so the part is built again directly; without cutting they
    // stay 0.
    game::SimpleMesh part;
    flat.BuildPart(game::Polygon {ell}, part);
    for (const auto& v : part.vertices)
        EXPECT_EQ(v.code, 0);
}

TEST_F(Clipper, LandFollowsTheCuttingTriangles)
{
    const std::string map = WriteMap("square", {{Square(0, 0, 10, 10)}});
    struct Case {
        std::vector<std::array<Vec2, 3>> triangles;
        float area;
        size_t vertices;
    };
    const std::array<Vec2, 3> below {Vec2(-5, -5), Vec2(15, 15), Vec2(15, -5)};
    const std::array<Vec2, 3> above {Vec2(-5, -5), Vec2(-5, 15), Vec2(15, 15)};
    const std::array<Vec2, 3> away {Vec2(20, 20), Vec2(20, 30), Vec2(30, 20)};
    // The two triangles meet on the square's diagonal: one alone leaves half the area with 3
    // corners, both leave 100 with the 4 corners of the square. The one outside leaves no land,
    // and then no object is made at all.
    for (const Case& c : {Case {{below}, 50, 3}, Case {{below, above}, 100, 4}, Case {{away}, 0, 0}}) {
        MeshClipper& clipper = Make(map);
        clipper.doTessellation = true;
        clipper.meshToClip = {engine::Handle<engine::MeshRenderer>(CuttingMesh(c.triangles))};
        Step();
        const auto out = Output(clipper.Object());
        ASSERT_EQ(out.size(), c.vertices ? 1u : 0u);
        if (out.empty())
            continue;
        EXPECT_NEAR(FlatArea(MeshOf(*out[0])), c.area, 1e-3) << c.triangles.size();
        EXPECT_EQ(MeshOf(*out[0]).VertexCount(), c.vertices); // pieces share their welded points
    }
}

TEST_F(Clipper, StraightCoastRunsLoseOneVertexPerPass)
{
    struct Case {
        int inner; // points on the straight west coast between its corners
        int removed;
    };
    // The last case has more points than the cap allows, so exactly MaxEdgeRemovals of them go and
    // the rest stay.
    for (const Case c : {Case {1, 1}, Case {3, 3}, Case {100, MeshClipper::MaxEdgeRemovals}}) {
        Ring ring {{10, 0}, {0, 0}};
        // Spaces the points evenly: with 3 inner points they lie at 2.5, 5 and 7.5.
        for (int i = 1; i <= c.inner; ++i)
            ring.push_back({0, 10.0f * float(i) / float(c.inner + 1)});
        ring.insert(ring.end(), {{0, 10}, {10, 10}});
        // BuildPart needs only the component's fields, so this clipper belongs to no object and
        // reads no file.
        MeshClipper clipper;
        clipper.mergeDist = 0.0001f;
        clipper.doEdgeCleanup = true;
        // Has to exist before BuildPart runs, or the removal lines counted below would be missed.
        engine::Log::Capture log;
        game::SimpleMesh part;
        clipper.BuildPart(game::Polygon {ring}, part);
        // Drops vertices that no triangle uses, so the count covers only what the cleanup kept in
        // the mesh.
        part.RemoveUnusedVertices();
        EXPECT_EQ(int(part.vertices.size()), 4 + c.inner - c.removed) << c.inner;
        int lines = 0;
        for (const auto& line : log.Lines())
            lines += line.text.starts_with("removing vertex ") ? 1 : 0;
        EXPECT_EQ(lines, c.removed);
        float area = 0;
        // The triangle normal is not normalised: its length is twice the area.
        for (int t = 0; t < int(part.triangles.size()); ++t)
            area += engine::math::Length(part.GetTriangleNormal(t)) / 2;
        EXPECT_NEAR(area, 100, 1e-3); // the square stays whole
    }
}

TEST_F(Clipper, NoRecordLeftStillWritesAnEmptyObjFile)
{
    const std::string map = WriteMap("one", {{Square(0, 0, 1, 1)}});
    MeshClipper& clipper = Make(map);
    // The map's only record has index 0, so starting at 3 selects nothing. That is no error, and
    // the output file is still written.
    clipper.firstShape = 3;
    clipper.fileNameOBJ = (dataFolder / "out.obj").string();
    Step();
    EXPECT_TRUE(Output(clipper.Object()).empty());
    std::ifstream file(clipper.fileNameOBJ);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    // Vertex lines in an OBJ file start with "v ", so finding none means the mesh is empty.
    EXPECT_EQ(text.str().find("\nv "), std::string::npos);
}

TEST_F(Clipper, FileErrorsStopTheBuildLogged)
{
    engine::Log::Capture log;
    MeshClipper& missing = Make((dataFolder / "nothing").string());
    const std::string map = WriteMap("one", {{Square(0, 0, 1, 1)}});
    // This one has a readable map, so what stops it is the empty handle in meshToClip.
    MeshClipper& emptyEntry = Make(map);
    emptyEntry.doTessellation = true;
    emptyEntry.meshToClip = {engine::Handle<engine::MeshRenderer>()};
    emptyEntry.fileNameOBJ = (dataFolder / "none.obj").string();
    Step();
    EXPECT_TRUE(Output(missing.Object()).empty());
    EXPECT_TRUE(Output(emptyEntry.Object()).empty());
    // Unlike a build that selects no records, a failed one writes no file.
    EXPECT_FALSE(std::filesystem::exists(emptyEntry.fileNameOBJ));
    // One error from each clipper: neither failure keeps the other from being reported, and
    // neither is logged twice.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "meshToClip entry 0"));
}

} // namespace

namespace {

TEST_F(Clipper, AMissingHeightMapStopsEveryBaker)
{
    // Scene files name components by type, so the types must be registered before the first scene
    // is loaded.
    game::RegisterGlobeBuilderComponents();
    // Makes the scene files, and the height map that is not there, resolve inside the test's own
    // folder.
    engine::Resources::SetContentRoot(dataFolder);
    const std::string map = WriteMap("one", {{Square(0, 0, 1, 1)}});
    std::filesystem::create_directories(dataFolder / "scenes");
    for (const char* type : {"CreateMesh", "MeshClipper", "MeshTessellator"}) {
        const std::string scene = std::string("Bake") + type;
        std::ofstream(dataFolder / "scenes" / (scene + ".json"))
            << R"({"scene": ")" << scene << R"(", "objects": [
                 {"name": "Land", "active": false, "components": [{"type": "MeshRenderer"}]},
                 {"name": "Baker", "components": [{"type": ")" << type << R"(", "objMeshOrigLand": "/Land",
                   "fileNameSHP": ")" << map << R"(", "texHeightMap": "maps/none"}]}]})";
        // A fresh capture for each type, so the error of one baker cannot satisfy the check for
        // the next.
        engine::Log::Capture log;
        Runtime().Scenes().AddContentSceneToBuild(scene, "scenes/" + scene);
        engine::Scene* loaded = Runtime().Scenes().LoadScene(scene);
        ASSERT_NE(loaded, nullptr) << type;
        // Several frames, because the tessellator spreads its work over frames.
        Step(5);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "texHeightMap 'maps/none'")) << type;
        EXPECT_EQ(loaded->FindRoot("Baker")->GetNode().ChildCount(), 0u) << type;
        // Unloading is asynchronous, so two frames are run for it before the next scene is loaded.
        Runtime().Scenes().UnloadSceneAsync(*loaded);
        Step(2);
    }
}

} // namespace
