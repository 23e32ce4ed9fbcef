/*
 * Checks a triangulation that fans polygon pieces into triangles and flips shared edges that fail
 * the circumcircle test. Input arrives by two routes: whole rings go through `SetFrom` or the
 * flipping call, while the fixture's `Triangles` writes corner triples straight into the table and
 * has the edges rebuilt. Triangles refer to points and edges by index, with -1 for none, so the
 * tests compare corner triples, edge slots and flip counts.
 */
#include "KitFixture.h"

#include "polygon/DelauneyTriangulation.h"

#include <algorithm>
#include <array>

namespace {

using engine::Vec2;
using engine::Vec3;
using game::DelauneyTriangulation;
using game::IndexedPolygon;

class DelauneyTest : public KitTest {
protected:
    engine::Log::Capture log;
    DelauneyTriangulation triangulation;

    // Keeps table order, so comparing two snapshots notices a reordered triangle as well as a
    // rewritten one.
    std::vector<std::array<int, 3>> Corners() const
    {
        std::vector<std::array<int, 3>> corners;
        for (const auto& t : triangulation.triangles)
            corners.push_back({t.idx0, t.idx1, t.idx2});
        return corners;
    }

    double TriangleArea(const DelauneyTriangulation::Triangle& t) const
    {
        const auto& pool = triangulation.poly->vertices;
        return ClockwiseArea({pool[size_t(t.idx0)], pool[size_t(t.idx1)], pool[size_t(t.idx2)]});
    }

    // Triangles over the pool without edges, for the edge table's own cases.
    void Triangles(std::vector<Vec2> pool, std::vector<std::array<int, 3>> corners)
    {
        triangulation.poly = std::make_shared<game::Polygon>(game::Polygon {std::move(pool)});
        // Triples are appended to what is there, and all must be in before the edges are derived
        // from them.
        for (const auto& c : corners)
            triangulation.triangles.push_back({c[0], c[1], c[2]});
        triangulation.RefreshEdges();
    }
};

TEST_F(DelauneyTest, CocircularSquareKeepsItsFan)
{
    // All four corners lie on the circle around (0.5, 0.5) with squared radius 0.5, so neither
    // diagonal is better. The tie must count as passing; if it failed, the other diagonal would
    // fail too and the pair could flip back and forth.
    triangulation.DelauneyTriangulateByFlipping({Indexed({{0, 0}, {0, 1}, {1, 1}, {1, 0}})});
    EXPECT_EQ(Corners(), (std::vector<std::array<int, 3>> {{0, 1, 2}, {0, 2, 3}}));
    const int diagonal = triangulation.FindEdge(2, 0);
    ASSERT_GE(diagonal, 0);
    EXPECT_TRUE(triangulation.IsEdgeDelauney(diagonal, false));
    EXPECT_TRUE(triangulation.IsEdgeDelauney_Fast(diagonal, false));
    EXPECT_EQ(DelauneyTriangulation::GetDeterminant({0, 0}, {0, 1}, {1, 1}, {1, 0}), 0);
}

TEST_F(DelauneyTest, DiamondFlipsToTheShortDiagonal)
{
    // The circle through the first three points has centre (2, -1.5) and radius 2.5. The fourth
    // point is only 0.5 from that centre, so the fan's diagonal of length 4 must give way to the
    // one of length 2.
    const std::vector<IndexedPolygon> pieces {Indexed({{0, 0}, {2, 1}, {4, 0}, {2, -1}})};
    for (const bool fast : {false, true}) {
        triangulation.Clear();
        triangulation.SetFrom(pieces);
        const int long_diagonal = triangulation.FindEdge(0, 2);
        EXPECT_FALSE(triangulation.IsEdgeDelauney(long_diagonal, false));
        EXPECT_FALSE(triangulation.IsEdgeDelauney_Fast(long_diagonal, false));
        EXPECT_EQ(fast ? triangulation.DelauneyTriangulateByFlipping_Compensate()
                       : triangulation.DelauneyTriangulateByFlipping(),
            1);
        EXPECT_EQ(triangulation.FindEdge(0, 2), -1);
        const int flipped = triangulation.FindEdge(1, 3);
        // The flipped edge stays in its slot, so its index is the same before and after.
        ASSERT_EQ(flipped, long_diagonal);
        EXPECT_TRUE(triangulation.IsEdgeDelauney(flipped, false) && triangulation.IsEdgeDelauney_Fast(flipped, false));
        for (const auto& t : triangulation.triangles) {
            EXPECT_GT(TriangleArea(t), 0) << fast;
            // Each triangle's references name its own three sides.
            for (const int e : {t.e01, t.e12, t.e20}) {
                const auto& edge = triangulation.edges[size_t(e)];
                const std::array<int, 3> c {t.idx0, t.idx1, t.idx2};
                EXPECT_TRUE(std::count(c.begin(), c.end(), edge.idx0) && std::count(c.begin(), c.end(), edge.idx1));
            }
        }
        EXPECT_EQ(triangulation.edges.size(), 5u);
    }
}

TEST_F(DelauneyTest, ThirdTriangleOnAnEdgeIsNeverFlipped)
{
    // Triangles 0, 1 and 2 share the edge 0-1; 2 and 3 share 1-4, a thin pair that fails both tests.
    Triangles({{1, 0.9f}, {0, 1}, {0.5f, -1}, {-1, -1}, {2, 1}, {1, 1.1f}},
        {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {4, 1, 5}});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Edge already added twice"));
    // The refused side holds -1 instead of an edge index.
    EXPECT_EQ(triangulation.triangles[2].e01, -1);
    const auto before = Corners();
    // Edge 1-4 itself has just two triangles, but one of them lacks a reference. The direct flip
    // and both passes must therefore leave the corners alone.
    triangulation.FlipEdge(triangulation.FindEdge(1, 4));
    EXPECT_EQ(triangulation.DelauneyTriangulateByFlipping(), 0);
    EXPECT_EQ(triangulation.FixInvalidEdgesByFlipping(), 0);
    EXPECT_EQ(Corners(), before);
}

TEST_F(DelauneyTest, PiecesOnAnotherPoolAreSkipped)
{
    // Each `Indexed` call makes its own pool. The first piece decides which pool counts and gives
    // one triangle; the square would add two more if its indices were read against the wrong
    // points.
    triangulation.SetFrom({Indexed({{0, 0}, {0, 1}, {1, 0}}), Indexed({{5, 5}, {5, 6}, {6, 5}}),
        Indexed({{0, 0}, {0, 1}, {1, 1}, {1, 0}})});
    EXPECT_EQ(triangulation.triangles.size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Message, "do not all use the same polygon vertices"));
}

TEST_F(DelauneyTest, FoldedPairIsUnfolded)
{
    // Triangle 1 is folded back over triangle 0 across the edge 1-2.
    Triangles({{0, 0}, {0, 2}, {2, 0}, {1, 0.5f}}, {{0, 1, 2}, {2, 1, 3}});
    // Points 0 and 3 have x + y of 0 and 1.5, both below the 2 of the shared edge, so they lie on
    // the same side of it.
    EXPECT_FALSE(triangulation.IsEdgeValid(triangulation.FindEdge(1, 2)));
    EXPECT_EQ(triangulation.FixInvalidEdgesByFlipping(), 1);
    EXPECT_TRUE(triangulation.IsEdgeValid(triangulation.FindEdge(0, 3)));
}

TEST_F(DelauneyTest, PointQueries)
{
    triangulation.SetFrom({Indexed({{0, 0}, {0, 1}, {1, 1}, {1, 0}})});
    EXPECT_EQ(triangulation.FindTriangle(Vec3(0.5f, 0.5f, 7)), -1);
    EXPECT_EQ(triangulation.FindTriangle(Vec3(0.8f, 0.2f, 0)), 1);
    // The 42 is stale on purpose: the table has five edges, so a leftover would not be a valid
    // index below.
    std::vector<int> loop {42};
    triangulation.FindEdgeLoop(loop);
    ASSERT_EQ(loop.size(), 1u);
    EXPECT_EQ(triangulation.edges[size_t(loop[0])].tri1, -1);

    // The next triangles close up like a tetrahedron: each of the six edges has two triangles, so
    // there is no border to find. The helper appends, hence the clearing.
    triangulation.Clear();
    Triangles({{0, 0}, {0, 1}, {1, 0}, {0.3f, 0.3f}}, {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}});
    triangulation.FindEdgeLoop(loop);
    EXPECT_TRUE(loop.empty());
}

} // namespace
