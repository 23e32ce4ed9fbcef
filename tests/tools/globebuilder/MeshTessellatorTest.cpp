/*
 * Follows MeshTessellator through its frame-by-frame sequence and checks both the states in
 * between and the finished objects. Make configures a tessellator, Sources gives it points to
 * insert, and both must be done before the first Step starts the sequence. Run then steps it to
 * the end, while tests that need a state in the middle step it themselves and look at
 * mesh_clipped, inProgress and currentTessellateIdx. The point search, the triangle split and the
 * mountain sheet are called directly, without a sequence.
 */
#include "BakerFixture.h"

#include "tools/globebuilder/LandBaker.h"
#include "tools/globebuilder/MeshTessellator.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using game::MeshTessellator;
using game::SimpleMesh;

namespace {

class Tessellator : public BakerFixture {
protected:
    MeshTessellator& Make(const std::string& map)
    {
        engine::SceneObject& object = engine::SceneObject::Create("Tessellator");
        auto& t = object.AddComponent<MeshTessellator>();
        t.objMeshOrigLand = engine::Handle<engine::SceneObject>(land);
        t.fileNameSHP = map;
        t.numShapes = 10;
        t.mergeDist = 0.0001f;
        t.earthRadius = 6;
        return t;
    }

    // Point sources in the map frame, carried through a holder moved by offset.
    void Sources(MeshTessellator& t, const std::vector<Vec3>& points, Vec3 offset = Vec3(0))
    {
        auto mesh = std::make_shared<engine::Mesh>("points");
        mesh->SetPositions(points);
        engine::SceneObject& holder = engine::SceneObject::Create("Points");
        holder.GetNode().SetPosition(offset);
        auto& renderer = holder.AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMesh(mesh);
        t.doTessellation = true;
        // Appends, so repeated calls would add further sources rather than replace the first.
        t.meshToClip.push_back(engine::Handle<engine::MeshRenderer>(renderer));
    }

    // Steps until the sequence ends (or 400 frames), recording the part's vertex count each frame.
    std::vector<size_t> Run(const MeshTessellator& t)
    {
        std::vector<size_t> counts;
        // The sequence has to start first: the loop below ends at once while inProgress is still
        // false.
        Step();
        // The frame limit makes a sequence that never ends fail a check instead of hanging the
        // test.
        for (int frame = 0; frame < 400 && t.inProgress; ++frame) {
            Step();
            counts.push_back(t.mesh_clipped.vertices.size());
        }
        return counts;
    }

    static bool OnRadius(const engine::Mesh& mesh, Vec2 lonLat, float radius)
    {
        // Comparing with a full position checks direction and height at once, so a vertex above or
        // below the wanted radius does not match.
        const Vec3 want = game::LandBaker::GlobeDirection(lonLat.x, lonLat.y) * radius;
        return std::ranges::any_of(mesh.Positions(), [&](Vec3 p) { return engine::math::Length(p - want) < 1e-4f; });
    }

    engine::SceneObject& land = LandTemplate();
};

// The corner order sets the winding. Only idx1 and idx2 are assigned, so idx0 must start at 0.
SimpleMesh OneTriangle(Vec2 a, Vec2 b, Vec2 c)
{
    SimpleMesh m;
    for (const Vec2 p : {a, b, c})
        m.vertices.emplace_back().pos = {p.x, p.y, 0};
    m.triangles.emplace_back().idx1 = 1;
    m.triangles.back().idx2 = 2;
    return m;
}

TEST(TessellatorSearch, OnlyStrictlyInsideAClockwiseTriangle)
{
    const SimpleMesh clockwise = OneTriangle({0, 0}, {0, 4}, {4, 0});
    const SimpleMesh counter = OneTriangle({0, 0}, {4, 0}, {0, 4});
    struct Case {
        Vec3 p;
        int cw;
    };
    // In order: inside, on the bottom edge, on the slanted edge, on a corner, outside, and inside
    // at a height of 9. The search ignores height and gives the triangle's index, or -1 when there
    // is none.
    for (const Case c : {Case {{1, 1, 0}, 0}, Case {{2, 0, 0}, -1}, Case {{2, 2, 0}, -1}, Case {{0, 0, 0}, -1},
             Case {{5, 5, 0}, -1}, Case {{1, 1, 9}, 0}}) {
        EXPECT_EQ(MeshTessellator::FindSimpleMeshTriangleFromPoint(clockwise, c.p), c.cw) << c.p.x << "," << c.p.y;
        // A counter-clockwise triangle is not found even for points inside it.
        EXPECT_EQ(MeshTessellator::FindSimpleMeshTriangleFromPoint(counter, c.p), -1);
    }

    SimpleMesh split = clockwise;
    // The new vertex takes index 3, after the three corners, and keeps the given code and height.
    // The old triangle is replaced, so 3 remain and not 4.
    const int n = MeshTessellator::SplitSimpleMeshTriangleByPoint(split, 0, {1, 1, 0.5f}, 8);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(split.vertices[3].code, 8);
    EXPECT_EQ(split.vertices[3].pos, Vec3(1, 1, 0.5f));
    ASSERT_EQ(split.triangles.size(), 3u);
    // With y up, a clockwise triangle has a normal pointing to negative z.
    for (int t = 0; t < 3; ++t)
        EXPECT_LT(split.GetTriangleNormal(t).z, 0) << t; // all three keep the clockwise winding
}

TEST_F(Tessellator, InsertsOnePointPerFrame)
{
    const std::string map = WriteMap("square", {{Square(0, 0, 10, 10)}}, {"Sq"});
    MeshTessellator& t = Make(map);
    // Moved by the holder to (1, 2), (5, 5), (3, 1), (10, 5), (6, 8): three inside; (5, 5) lies on the
    // fan's diagonal, (10, 5) on the rectangle's excluded edge.
    Sources(t, {{0, 2, 0}, {4, 5, 0}, {2, 1, 0}, {9, 5, 0}, {5, 8, 0}}, {1, 0, 0});
    t.fileNameOBJ = (dataFolder / "tess.obj").string();
    t.doSave = true;
    const auto counts = Run(t);

    EXPECT_FALSE(t.inProgress);
    int growing = 0;
    for (size_t i = 1; i < counts.size(); ++i) {
        // The step from an empty mesh to the coast's own vertices is no insertion, so it is left
        // out. Growth after that has to be exactly one vertex per frame.
        if (counts[i] > counts[i - 1] && counts[i - 1] != 0) {
            EXPECT_EQ(counts[i], counts[i - 1] + 1);
            ++growing;
        }
    }
    EXPECT_EQ(growing, 3);
    const auto out = Output(t.Object());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->Name(), "Sq      ");
    EXPECT_TRUE(std::filesystem::exists(t.fileNameOBJ));
}

TEST_F(Tessellator, DelaunayPassAfterEverySixteenthInsertion)
{
    const std::string map = WriteMap("grid", {{Square(0, 0, 10, 10)}});
    MeshTessellator& t = Make(map);
    std::vector<Vec3> points;
    // The points lie inside the square, with x from 0.5 to 9.05 and y from 0.3 to 1.5, and none of
    // them repeats.
    for (int i = 0; i < 20; ++i)
        points.push_back({0.5f + 0.45f * float(i), 0.3f + 0.2f * float(i % 7), 0});
    Sources(t, points);
    t.doDelauney = true;
    Step();
    bool sawFourteen = false;
    bool sawFifteen = false;
    for (int frame = 0; frame < 60 && t.inProgress; ++frame) {
        Step();
        const auto coast = std::ranges::count_if(t.mesh_clipped.vertices, [](const auto& v) { return v.code == 0; });
        // The square has 4 corners, so 18 vertices mean 14 inserted points. At that moment 14
        // vertices have code 0; one insertion later none has, which shows that the pass ran in
        // between. The index check limits this to the time when points are still being inserted.
        if (t.mesh_clipped.vertices.size() == 4 + 14 && t.currentTessellateIdx < 20) {
            EXPECT_EQ(coast, 14);
            sawFourteen = true;
        }
        if (t.mesh_clipped.vertices.size() == 4 + 15 && t.currentTessellateIdx < 20) {
            EXPECT_EQ(coast, 0); // the pass makes every vertex inland
            sawFifteen = true;
        }
    }
    // Without these flags the test would pass even if neither state had ever been seen.
    EXPECT_TRUE(sawFourteen);
    EXPECT_TRUE(sawFifteen);
}

TEST_F(Tessellator, MountainSheetMergesNearPeaksIntoTheHigher)
{
    MeshTessellator t;
    // Height is read from the third column, latitude from the tenth and longitude from the
    // eleventh, and metres become kilometres. A and B are half a degree apart and the later,
    // higher B wins; D and E are 0.1 apart and the earlier, higher D wins. C has no number for a
    // height and is dropped.
    const auto peaks = t.ReadMountains("name,a,height,c,d,e,f,g,h,lat,lon\n"
                                       "A,x,3000,,,,,,,10,10\n"
                                       "B,x,4000,,,,,,,10,10.5\n"
                                       "C,x,high,,,,,,,20,20\n"
                                       "D,x,1000,,,,,,,40,40\n"
                                       "E,x,900,,,,,,,40,40.1\n");
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_FLOAT_EQ(peaks[0].longitude, 10.5f);
    EXPECT_FLOAT_EQ(peaks[0].altitude, 4);
    EXPECT_FLOAT_EQ(peaks[1].longitude, 40);
    EXPECT_FLOAT_EQ(peaks[1].altitude, 1);
}

TEST_F(Tessellator, PeakFlanksLieOnTheirEllipse)
{
    const std::string map = WriteMap("peak", {{Square(55, 50, 70, 70)}});
    MeshTessellator& t = Make(map);
    t.doMountains = true;
    t.dbMountains = "given";
    // The list is filled in beforehand, so the peak comes from here and not from a mountain sheet.
    t.listMountains = std::vector<game::GeoPos> {game::GeoPos(60, 60, 3)};
    engine::Log::Capture log;
    Step();
    std::vector<Vec3> flanks;
    for (int frame = 0; frame < 10 && flanks.empty(); ++frame) {
        Step();
        for (const auto& v : t.mesh_clipped.vertices)
            if (v.code == MeshTessellator::CodeMountain)
                flanks.push_back(v.pos);
    }
    ASSERT_EQ(flanks.size(), 5u);
    // The summit is still flat here: its height of 3 is not in the position.
    EXPECT_EQ(flanks[0], Vec3(60, 60, 0));
    for (size_t i = 1; i < flanks.size(); ++i) {
        // The half axes are 1.2 degrees of longitude and 0.6 of latitude. At latitude 60 a degree
        // of longitude is half as long, cos 60 = 0.5, so the ellipse is round on the globe.
        const float dx = (flanks[i].x - 60) / 1.2f;
        const float dy = (flanks[i].y - 60) / 0.6f;
        EXPECT_NEAR(dx * dx + dy * dy, 1, 1e-3) << i;
    }
    EXPECT_TRUE(log.Contains("added!"));
}

TEST_F(Tessellator, HeightsFromTheMapAndThePeaks)
{
    struct Case {
        bool snap;
        float coast;
    };
    auto blue = std::make_shared<engine::Texture>(4, 4, engine::Rgba8 {0, 0, 255, 255});
    // The full blue map lifts land by heightFactor, 6 + 0.05 = 6.05. Snapping keeps the border at
    // the plain radius of 6.
    for (const Case c : {Case {true, 6}, Case {false, 6.05f}}) {
        const std::string map = WriteMap(c.snap ? "snap" : "free", {{Square(-5, -4, 5, 6)}});
        MeshTessellator& t = Make(map);
        // Puts a vertex one degree east of the peak, where the flank's height is measured below.
        Sources(t, {{1, 0, 0}});
        t.convertTo3D = true;
        t.texHeightMap = blue;
        t.heightFactor = 0.05f;
        t.snapBordersToSurface = c.snap;
        t.doDelauney = true;
        t.doMountains = true;
        t.dbMountains = "given";
        t.listMountains = std::vector<game::GeoPos> {game::GeoPos(0, 0, 4)};
        Run(t);
        const auto out = Output(t.Object());
        ASSERT_EQ(out.size(), 1u);
        const engine::Mesh& mesh = MeshOf(*out[0]);
        EXPECT_TRUE(OnRadius(mesh, {-5, -4}, c.coast)) << c.snap;
        // A peak of 4 km is drawn at 0.04 per km, so the summit stands 0.16 above the radius, well
        // above the map's 0.05.
        EXPECT_TRUE(OnRadius(mesh, {0, 0}, 6 + 4 * 0.04f)); // the peak
        // One degree from the 4 km peak: about 0.6 x 0.16 within the ripple, above the map's 0.05.
        const Vec3 dir = game::LandBaker::GlobeDirection(1, 0);
        // Searches by direction alone, because the height is what is being measured.
        const auto near = std::ranges::find_if(mesh.Positions(),
            [&](Vec3 p) { return engine::math::Length(engine::math::Normalized(p) - dir) < 1e-5f; });
        ASSERT_NE(near, mesh.Positions().end());
        EXPECT_NEAR(engine::math::Length(*near) - 6, 0.096f, 0.0096f);
    }
}

TEST_F(Tessellator, EveryPartItsObjectAtTheSeamAndThePole)
{
    // One record with three parts and one table row, so three objects have to share the name. The
    // first two squares touch the date line from either side and reach down to the south pole.
    const std::string map =
        WriteMap("south", {{Square(170, -90, 180, -80), Square(-180, -90, -170, -80), Square(0, 0, 1, 1)}}, {"Ice"});
    MeshTessellator& t = Make(map);
    t.convertTo3D = true;
    Run(t);
    const auto out = Output(t.Object());
    ASSERT_EQ(out.size(), 3u);
    for (const auto* o : out) {
        EXPECT_EQ(o->Name(), "Ice     ");
        for (const Vec3 p : MeshOf(*o).Positions())
            EXPECT_NEAR(engine::math::Length(p), 6, 1e-4);
    }
    // Both sides of the seam meet at the same points, and the pole corner is the pole.
    EXPECT_TRUE(OnRadius(MeshOf(*out[0]), {180, -80}, 6));
    // This square stores the corner at longitude -180, which must give the same point as 180.
    EXPECT_TRUE(OnRadius(MeshOf(*out[1]), {180, -80}, 6));
    // Every longitude at latitude -90 is the same point, so 0 serves as well as the stored 170 or
    // 180.
    EXPECT_TRUE(OnRadius(MeshOf(*out[0]), {0, -90}, 6));
    const auto colours = MeshOf(*out[2]).Colors();
    EXPECT_TRUE(std::ranges::all_of(colours, [](engine::Rgba c) { return c.r == 1 && c.g == 1 && c.b == 1; }));
}

TEST_F(Tessellator, CancelKeepsWhatWasMadeAndWritesNothing)
{
    const std::string map = WriteMap("cancel", {{Square(0, 0, 10, 10)}});
    MeshTessellator& t = Make(map);
    Sources(t, {{1, 2, 0}, {3, 1, 0}, {6, 8, 0}, {7, 2, 0}});
    t.doSave = true;
    t.fileNameOBJ = (dataFolder / "cancelled.obj").string();
    Step();
    // Stops at 6 vertices: the square's 4 corners and 2 of the 4 points, so the sequence is cut
    // off with work left.
    for (int frame = 0; frame < 20 && t.mesh_clipped.vertices.size() < 6; ++frame)
        Step();
    t.StopAllSequences();
    // Gives a sequence that was still alive the frames to insert another point or write the file.
    Step(5);
    // The flag stays set because a stopped sequence never reaches the step that clears it.
    EXPECT_TRUE(t.inProgress);
    EXPECT_EQ(t.mesh_clipped.vertices.size(), 6u);
    EXPECT_FALSE(std::filesystem::exists(t.fileNameOBJ));
}

TEST_F(Tessellator, FileErrorsStopTheSequenceLogged)
{
    engine::Log::Capture log;
    MeshTessellator& missing = Make((dataFolder / "nothing").string());
    const std::string map = WriteMap("one", {{Square(0, 0, 1, 1)}});
    MeshTessellator& emptyEntry = Make(map);
    emptyEntry.doTessellation = true;
    emptyEntry.meshToClip = {engine::Handle<engine::MeshRenderer>()};
    // Both run side by side over these frames, and each must log exactly one error.
    Step(6);
    EXPECT_TRUE(Output(missing.Object()).empty());
    EXPECT_TRUE(Output(emptyEntry.Object()).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "meshToClip entry 0"));
}

} // namespace
