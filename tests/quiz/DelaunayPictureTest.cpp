/*
 * Builds Delaunay triangulations from random and hand-picked points and checks their geometry,
 * then the meshes and edge points derived from them. The point and triangle lists are static
 * members of the picture class, so the tests insert through a local object but read the result
 * through the class, and the fixture clears that shared state afterwards. One geometric checker
 * does most of the work: it takes the size and the set of inserted pixels and judges the current
 * lists against area, edge, count and circle rules. The later tests compare exact vertices,
 * indices, colours and pixels worked out by hand or recomputed beside the call.
 */
#include "quiz/DelaunayPicture.h"

#include "mesh/SimpleMesh.h"

#include "TestRuntime.h"

#include "engine/base/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

using engine::Vec2;
using game::DelaunayPicture;

namespace {

class Overlay : public TestRuntime {
protected:
    // The lists outlive the picture object of a test, so they are emptied here, after the test
    // body has ended.
    ~Overlay() override { DelaunayPicture::Reset(); }
};

using Pixel = std::pair<int, int>;

Pixel At(Vec2 p) { return {int(p.x), int(p.y)}; }

bool OnBorder(Pixel p, int w, int h) { return p.first == 0 || p.second == 0 || p.first == w - 1 || p.second == h - 1; }

// Checks that the triangles tile the w x h rectangle once, that none is flat and that no inserted point
// lies strictly inside a triangle's circle.
void ExpectDelaunayTiling(int w, int h, const std::set<Pixel>& inserted)
{
    const auto& points = DelaunayPicture::points;
    const auto& triangles = DelaunayPicture::triangles;
    int64_t doubledArea = 0;
    std::map<std::pair<int, int>, int> directed;
    std::set<Pixel> used;
    for (const auto& t : triangles) {
        // Orientation gives twice the signed area, which stays a whole number for whole
        // coordinates. A positive sign fixes the turn that the edge directions below rely on.
        const int64_t area = DelaunayPicture::Orientation(points[size_t(t.idx0)], points[size_t(t.idx1)], points[size_t(t.idx2)]);
        ASSERT_GT(area, 0) << "flat or turned triangle " << t.idx0 << " " << t.idx1 << " " << t.idx2;
        doubledArea += area;
        for (auto [a, b] : {std::pair {t.idx0, t.idx1}, std::pair {t.idx1, t.idx2}, std::pair {t.idx2, t.idx0}})
            ++directed[{a, b}];
        for (int32_t i : {t.idx0, t.idx1, t.idx2})
            used.insert(At(points[size_t(i)]));
    }
    // Corners sit on pixel coordinates 0 to w - 1 and 0 to h - 1, so a 10 x 10 picture must sum to
    // 2 * 9 * 9 = 162.
    EXPECT_EQ(doubledArea, 2 * int64_t(w - 1) * (h - 1));
    // Every edge is met once each way, or once on the rectangle's border: no overlap and no gap.
    for (const auto& [edge, count] : directed) {
        // All triangles turn the same way, so two neighbours walk their shared edge in opposite
        // directions. The same direction met twice would put both triangles on one side of it.
        ASSERT_EQ(count, 1);
        if (directed.count({edge.second, edge.first}))
            continue;
        const Vec2 a = points[size_t(edge.first)], b = points[size_t(edge.second)];
        const bool border = (a.x == b.x && (a.x == 0 || a.x == float(w - 1))) || (a.y == b.y && (a.y == 0 || a.y == float(h - 1)));
        ASSERT_TRUE(border) << "open edge inside the picture";
    }

    // The set merges repeated points, and inserted points that fall on a corner, so the counts
    // below use distinct pixels.
    std::set<Pixel> all = inserted;
    for (Pixel c : {Pixel {0, 0}, Pixel {w - 1, 0}, Pixel {w - 1, h - 1}, Pixel {0, h - 1}})
        all.insert(c);
    EXPECT_EQ(used, all) << "every distinct point is a corner of the mesh";
    const auto onBorder = size_t(std::count_if(all.begin(), all.end(), [&](Pixel p) { return OnBorder(p, w, h); }));
    // Euler's formula for a full triangulation of n points with b on the border: 2n - b - 2. The
    // four corners plus (0, 5) and (9, 5) give 12 - 6 - 2 = 4.
    EXPECT_EQ(triangles.size(), 2 * all.size() - onBorder - 2);

    // Zero means on the circle and is allowed, since cocircular points can be joined in more than
    // one valid way. The cost is triangles times points, which the sizes used here keep bearable.
    for (const auto& t : triangles)
        for (Pixel p : all)
            ASSERT_LE(DelaunayPicture::InCircle(points[size_t(t.idx0)], points[size_t(t.idx1)], points[size_t(t.idx2)],
                          {float(p.first), float(p.second)}),
                0)
                << "point (" << p.first << ", " << p.second << ") inside a triangle's circle";
}

// The point count is a number of draws, not of distinct points: 20 draws in a 2 x 2 picture must
// repeat, as it has four pixels.
struct Case {
    int width;
    int height;
    int points;
    // Draw only from the border and a coarse grid: collinear and cocircular points everywhere.
    bool lattice;
};

TEST_F(Overlay, TrianglesTileThePictureOverManySeedsAndSizes)
{
    const Case cases[] = {
        {2, 2, 20, false},
        {3, 9, 30, false},
        {17, 5, 60, false},
        {40, 40, 300, false},
        {512, 512, 500, false},
        {300, 200, 500, false},
        {13, 11, 200, true},
        {64, 48, 400, true},
        {512, 512, 500, true},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " seed " << seed << (c.lattice ? " lattice" : ""));
            // Seeding before the draws makes a failing case repeatable from the size and seed in
            // the trace.
            engine::Random::Seed(seed);
            DelaunayPicture overlay(c.width, c.height);
            std::set<Pixel> inserted;
            for (int i = 0; i < c.points; ++i) {
                int x = engine::Random::Range(0, c.width);
                int y = engine::Random::Range(0, c.height);
                if (c.lattice) {
                    // About one draw in three snaps to the first or last column, the rest round
                    // down to a multiple of 4. With width 13, 11 becomes 8, while a border draw
                    // gives 0 or 12. Rows are drawn independently in the same way.
                    x = engine::Random::Range(0, 3) == 0 ? (c.width - 1) * engine::Random::Range(0, 2) : x / 4 * 4;
                    y = engine::Random::Range(0, 3) == 0 ? (c.height - 1) * engine::Random::Range(0, 2) : y / 4 * 4;
                }
                overlay.InsertPoint({float(x), float(y)});
                inserted.insert({x, y});
            }
            ExpectDelaunayTiling(c.width, c.height, inserted);
            // A failed ASSERT leaves just the checker, so the loops have to stop here themselves.
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST_F(Overlay, PointOnTheBorderSplitsItsEdgeWithoutAFlatTriangle)
{
    DelaunayPicture overlay(10, 10);
    overlay.InsertPoint({0, 5});
    overlay.InsertPoint({9, 5});
    ExpectDelaunayTiling(10, 10, {{0, 5}, {9, 5}});
    EXPECT_EQ(DelaunayPicture::triangles.size(), 4u);
}

TEST_F(Overlay, PointOnACircleKeepsThatTriangle)
{
    // After (1, 1) the triangle (2, 0), (2, 3), (1, 1) has (1, 2) on its circle.
    DelaunayPicture overlay(3, 4);
    overlay.InsertPoint({1, 1});
    // A set of pixels compares triangles regardless of which corner comes first.
    const auto corners = [](const DelaunayPicture::Triangle& t) {
        std::set<Pixel> s;
        for (int32_t i : {t.idx0, t.idx1, t.idx2})
            s.insert(At(DelaunayPicture::points[size_t(i)]));
        return s;
    };
    const std::set<Pixel> onCircle {{2, 0}, {2, 3}, {1, 1}};
    // The circle has its centre at (2.5, 1.5) and squared radius 2.5; (1, 2) is 1.5 and 0.5 away,
    // and 2.25 + 0.25 = 2.5.
    ASSERT_EQ(DelaunayPicture::InCircle({2, 0}, {2, 3}, {1, 1}, {1, 2}), 0);
    overlay.InsertPoint({1, 2});
    EXPECT_TRUE(std::any_of(DelaunayPicture::triangles.begin(), DelaunayPicture::triangles.end(),
        [&](const auto& t) { return corners(t) == onCircle; }));
    ExpectDelaunayTiling(3, 4, {{1, 1}, {1, 2}});
}

TEST_F(Overlay, RepeatedPointsAndPointsOutsideChangeNothing)
{
    DelaunayPicture overlay(20, 10);
    overlay.InsertPoints({{5, 5}, {12, 3}});
    const auto before = DelaunayPicture::triangles.size();
    engine::Log::Capture log;
    // The last two are corners the picture already has. Repeats add no triangle and log nothing.
    overlay.InsertPoints({{5, 5}, {19, 9}, {0, 0}});
    EXPECT_EQ(DelaunayPicture::triangles.size(), before);
    EXPECT_TRUE(log.Lines().empty());

    overlay.InsertPoints({{-1, 3}, {20, 3}, {4, 10}});
    EXPECT_EQ(log.Lines().size(), 3u);
    // Four corners, the two first points and the three repeats: a repeated point stays in the list
    // although no triangle uses it.
    EXPECT_EQ(DelaunayPicture::points.size(), 4u + 5u) << "points outside are not kept";
    ExpectDelaunayTiling(20, 10, {{5, 5}, {12, 3}});
}

TEST_F(Overlay, EmptyPictureMeshIsTwoTrianglesAlongTheDiagonal)
{
    engine::Texture tex(8, 6, {10, 20, 30, 255});
    DelaunayPicture overlay(8, 6);
    engine::Mesh mesh;
    overlay.CreateMesh(mesh, tex, false);
    ASSERT_EQ(mesh.VertexCount(), 6u);
    const std::vector<engine::Vec3> expected {{0, 0, 0}, {7, 0, 0}, {7, 5, 0}, {0, 0, 0}, {7, 5, 0}, {0, 5, 0}};
    EXPECT_EQ(mesh.Positions(), expected);
    // Vertices are not shared, three per triangle, and the last two indices are swapped, which
    // reverses the winding.
    EXPECT_EQ(mesh.AllTriangles(), (std::vector<uint32_t> {0, 2, 1, 3, 5, 4}));
    // Texture coordinates divide by the full size, so the far corner at x = 7 maps to 7/8 and not
    // to 1.
    EXPECT_EQ(mesh.Uvs()[2], Vec2(7.0f / 8, 5.0f / 6));
    EXPECT_EQ(mesh.Colors32()[0], (engine::Rgba8 {10, 20, 30, 0}));
    // Alpha is the triangle's rank over the count, not the texture's: 0/2 gives 0 and 1/2 gives
    // 128.
    EXPECT_EQ(mesh.Colors32()[3], (engine::Rgba8 {10, 20, 30, 128}));
}

TEST_F(Overlay, MeshColoursComeFromTheCentrePixelWithAlphaByRank)
{
    // A picture whose every pixel has its own colour, so the pixel sampled is readable from the vertex.
    const int w = 64, h = 48;
    engine::Texture tex(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tex.SetPixel(x, y, {float(x * 4) / 255, float(y * 4) / 255, 0.5f, 1});
    engine::Random::Seed(7);
    DelaunayPicture overlay(w, h);
    for (int i = 0; i < 120; ++i)
        overlay.InsertPoint({float(engine::Random::Range(0, w)), float(engine::Random::Range(0, h))});

    for (bool greyscale : {false, true}) {
        engine::Mesh mesh;
        overlay.CreateMesh(mesh, tex, greyscale);
        const auto n = DelaunayPicture::triangles.size();
        ASSERT_EQ(mesh.VertexCount(), 3 * n);
        const auto& colours = mesh.Colors32();
        for (size_t k = 0; k < n; ++k) {
            const auto& t = DelaunayPicture::triangles[k];
            // The factor decides the pixel sampled: a corner sum of 9 gives 2.9997 and so pixel 2,
            // where an exact third would give 3.
            const Vec2 centre = (DelaunayPicture::points[size_t(t.idx0)] + DelaunayPicture::points[size_t(t.idx1)]
                                    + DelaunayPicture::points[size_t(t.idx2)]) * 0.3333f;
            const engine::Rgba8 pixel = engine::math::ToRgba8(tex.GetPixel(int(centre.x), int(centre.y)));
            const auto alpha = engine::math::ToRgba8({0, 0, 0, float(k) / float(n)}).a;
            for (size_t v = 3 * k; v < 3 * k + 3; ++v) {
                ASSERT_EQ(colours[v].a, alpha) << "triangle " << k;
                if (greyscale) {
                    ASSERT_EQ(colours[v].r, colours[v].g);
                    ASSERT_EQ(colours[v].g, colours[v].b);
                } else {
                    ASSERT_EQ(colours[v], (engine::Rgba8 {pixel.r, pixel.g, pixel.b, alpha}));
                }
            }
        }
        EXPECT_EQ(colours.front().a, 0);
    }
}

TEST_F(Overlay, SimpleMeshKeepsThePointOrderAndThePixelAlpha)
{
    engine::Texture tex(4, 4, {255, 0, 0, 200});
    DelaunayPicture overlay(4, 4);
    game::SimpleMesh mesh;
    overlay.CreateSimpleMesh(mesh, tex);
    ASSERT_EQ(mesh.vertices.size(), 6u);
    ASSERT_EQ(mesh.triangles.size(), 2u);
    // Unlike the engine mesh, the indices here run in plain order, and the alpha comes from the
    // pixel instead of the rank.
    EXPECT_EQ(mesh.triangles[1].idx1, 4);
    EXPECT_EQ(mesh.vertices[4].pos, (engine::Vec3 {3, 3, 0}));
    EXPECT_NEAR(mesh.vertices[4].color.a, 200.0f / 255, 1e-6);
}

TEST_F(Overlay, EdgePointsAreTheBrightPixelsInRowOrder)
{
    engine::Texture tex(6, 5, {0, 0, 0, 255});
    tex.SetPixel(4, 1, {1, 1, 1, 1});
    tex.SetPixel(1, 3, {1, 1, 1, 1});
    // A lone white pixel brightens its neighbours to 1/9, to 1/6 or 1/4 at the border, where fewer pixels count.
    const auto points = DelaunayPicture::FindEdgePoints(tex, 0.12f, 100);
    const std::vector<Vec2> expected {{3, 0}, {4, 0}, {5, 0}, {5, 1}, {0, 2}, {5, 2}, {0, 3}, {0, 4}, {1, 4}, {2, 4}};
    EXPECT_EQ(points, expected);

    const auto some = DelaunayPicture::FindEdgePoints(tex, 0.12f, 3);
    ASSERT_EQ(some.size(), 3u);
    // Which three are picked is left open; the test fixes their number and that they keep row
    // order.
    EXPECT_TRUE(std::is_sorted(some.begin(), some.end(), [](Vec2 a, Vec2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }));
}

} // namespace
