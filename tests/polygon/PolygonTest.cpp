/*
 * Covers the polygon helpers that later steps build on: merging and thinning points, half-plane
 * cuts, segment and corner measures, ring cleaning and convex decomposition. Plain polygons are
 * checked by their points, index rings by the positions they keep from an unchanged numbering. The
 * decomposition tests add a log capture, because a ring that cannot be split is returned whole and
 * shows its trouble only as a warning.
 */
#include "KitFixture.h"

#include <string>

namespace {

using engine::Vec2;
using game::IndexedPolygon;
using game::Polygon;

class PolygonTest : public KitTest {};

TEST_F(PolygonTest, WeldingKeepsToOneGridCell)
{
    // `remapping` gives the new index for each old one: {0, 1, 1, 2} means that the third point
    // merged into the second and the fourth moved down by one.
    struct Case {
        const char* name;
        Polygon ring;
        float threshold;
        std::vector<int> remapping;
        int kept;
    };
    // The third ring's 20 cells span 0..10.1 in x: 5.0 and 5.5 fall into neighbouring cells.
    const Case cases[] = {
        {"exact duplicate", Ring({{0, 0}, {1, 0}, {0, 0}, {1, 1}}), 0, {0, 1, 0, 2}, 3},
        {"one column", Ring({{2, 0}, {2, 1}, {2, 0}, {2, 3}}), 0, {0, 1, 0, 2}, 3},
        {"neighbouring cells", Ring({{0, 0}, {5.0f, 0}, {5.5f, 0}, {10, 10}}), 1, {0, 1, 2, 3}, 4},
        {"same cell", Ring({{0, 0}, {5.1f, 0}, {5.5f, 0}, {10, 10}}), 1, {0, 1, 1, 2}, 3},
    };
    // Taken by value because merging changes the ring.
    for (Case c : cases) {
        std::vector<int> remapping {99};
        c.ring.MergeVertices(c.threshold, remapping);
        EXPECT_EQ(remapping, c.remapping) << c.name;
        EXPECT_EQ(c.ring.GetNumVertices(), c.kept) << c.name;
    }
}

TEST_F(PolygonTest, ThinningAndClosingRepeatsSeeTheRingsEnd)
{
    Polygon thin = Ring({{0.05f, 0}, {1, 0}, {1, 1}, {0, 0}});
    // The first point is 0.05 from the last, across the ring's seam. The first one goes, and the
    // last one stays.
    thin.MergeNeighbourVerticesWithinThreshold(0.1f);
    EXPECT_EQ(thin.vertices, (std::vector<Vec2> {{1, 0}, {1, 1}, {0, 0}}));

    // The last kept point repeating the first would close the ring with a zero-length edge.
    Polygon closed = Ring({{0, 0}, {0, 1}, {1, 1}, {0, 0.000001f}});
    closed.DropClosingRepeats();
    EXPECT_EQ(closed.vertices, (std::vector<Vec2> {{0, 0}, {0, 1}, {1, 1}}));
    // A lone point is both first and last and must not be dropped as its own repeat.
    Polygon single = Ring({{3, 3}});
    single.DropClosingRepeats();
    EXPECT_EQ(single.GetNumVertices(), 1);
}

TEST_F(PolygonTest, RunsAndHalfPlaneCut)
{
    Polygon run = Ring({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    // With the positions given in descending order, the points strictly between them still go,
    // here only (2, 0); both ends stay.
    run.SplitBetweenVertices(3, 1);
    EXPECT_EQ(run.vertices, (std::vector<Vec2> {{0, 0}, {1, 0}, {3, 0}, {4, 0}}));

    Polygon square = Ring({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    Polygon right;
    // The line runs upwards: the polygon itself keeps the part on the line's left hand, and the
    // output takes the right. Both contain the two crossing points.
    square.SplitAlongLine({0.5f, -1}, {0.5f, 2}, &right);
    EXPECT_EQ(square.vertices, (std::vector<Vec2> {{0.5f, 0}, {0, 0}, {0, 1}, {0.5f, 1}}));
    EXPECT_EQ(right.vertices, (std::vector<Vec2> {{0.5f, 0}, {0.5f, 1}, {1, 1}, {1, 0}}));

    const Polygon::Rect rect = square.FindBoundingRect();
    EXPECT_EQ((std::vector<float> {rect.x, rect.y, rect.width, rect.height}), (std::vector<float> {0, 0, 0.5f, 1}));
}

TEST_F(PolygonTest, SegmentTestCountsTouchingAndCollinear)
{
    struct Case {
        Vec2 a0, a1, b0, b1;
        bool intersects;
    };
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, true},   // collinear and apart
        {{0, 0}, {1, 1}, {1, 1}, {2, 0}, true},   // a shared end
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false},  // parallel
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false}, // beyond the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Polygon::DoLineSegmentsIntersect(c.a0, c.a1, c.b0, c.b1), c.intersects)
            << c.a0.x << "," << c.a0.y << " " << c.b0.x << "," << c.b0.y;
    }
}

TEST_F(PolygonTest, OrientationAndCornerMeasures)
{
    const IndexedPolygon square = Indexed({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // The sense is opposite to that of the fixture's `ClockwiseArea`: this ring has an area of +1
    // there, yet the answer here is false, and the reversed ring gives true.
    EXPECT_FALSE(square.IsClockwise());
    EXPECT_TRUE(Indexed({{1, 0}, {1, 1}, {0, 1}, {0, 0}}).IsClockwise());
    // Entry 1 is the convex corner (0, 1). Its convexity is positive in this winding, while the
    // angle at the same corner is signed and comes out as -90 degrees.
    EXPECT_GT(square.GetVertexConvexity(1), 0);
    EXPECT_FLOAT_EQ(Ring({{0, 0}, {0, 1}, {1, 1}, {1, 0}}).GetVertexAngle(1), -90);
}

TEST_F(PolygonTest, CleaningDropsRepeatsAndStraightCorners)
{
    struct Case {
        float threshold;
        std::vector<int32_t> kept;
    };
    // A square with a point in the middle of one side and a repeated corner: with 0 the repeat's first
    // copy goes as a reversing corner, with -1 its second as a repeat.
    for (const Case& c : {Case {0, {0, 2, 4, 5}}, Case {-1, {0, 1, 2, 3, 5}}}) {
        // Entry 1 is the straight corner and entries 3 and 4 are the repeat. Threshold 0 removes
        // the straight corner too, while -1 lets it stay.
        IndexedPolygon ring = Indexed({{0, 0}, {0, 0.5f}, {0, 1}, {1, 1}, {1, 1}, {1, 0}});
        ring.RemoveProblemVertices(c.threshold);
        EXPECT_EQ(ring.indices, c.kept) << c.threshold;
    }
    // Two points enclose nothing, so the ring is emptied rather than left as a pair.
    IndexedPolygon pair = Indexed({{0, 0}, {1, 0}});
    pair.RemoveProblemVertices(0);
    EXPECT_TRUE(pair.indices.empty());
}

TEST_F(PolygonTest, SplitAlongEdgeBothWays)
{
    IndexedPolygon ring = Indexed({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});
    IndexedPolygon other;
    // Arguments are positions in the ring. The ring keeps the walk from the first position to the
    // second, the other takes the walk back, and both contain the two ends.
    ring.SplitAlongEdge(1, 4, other);
    EXPECT_EQ(ring.indices, (std::vector<int32_t> {1, 2, 3, 4}));
    EXPECT_EQ(other.indices, (std::vector<int32_t> {4, 5, 0, 1}));
    EXPECT_EQ(other.poly, ring.poly);
    // Positions 3 and 1 now hold the points 4 and 2. The walk from 3 to 1 wraps over the ring's
    // start, so the ring keeps 4, 1 and 2, stored as {1, 2, 4}.
    ring.SplitAlongEdge(3, 1, other);
    EXPECT_EQ(ring.indices, (std::vector<int32_t> {1, 2, 4}));
    EXPECT_EQ(other.indices, (std::vector<int32_t> {2, 3, 4}));
}

class DecompositionTest : public KitTest {
protected:
    engine::Log::Capture log;

    // Returns plain points, so the expected pieces do not depend on pool indices.
    std::vector<std::vector<Vec2>> Decompose(const IndexedPolygon& ring)
    {
        std::vector<IndexedPolygon> pieces;
        const int count = ring.ConvexDecomposition(pieces);
        EXPECT_EQ(count, int(pieces.size()));
        std::vector<std::vector<Vec2>> points;
        for (const IndexedPolygon& piece : pieces)
            points.push_back(Points(piece));
        return points;
    }
};

TEST_F(DecompositionTest, LRingSplitsAlongOneDiagonal)
{
    // The only reflex corner is (1, 1). The diagonal from (0, 0) to it leaves two trapezoids of
    // area 1.5 each.
    const auto pieces = Decompose(Indexed({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}));
    EXPECT_EQ(pieces, (std::vector<std::vector<Vec2>> {
                          {{0, 0}, {1, 1}, {2, 1}, {2, 0}}, {{0, 0}, {0, 2}, {1, 2}, {1, 1}}}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DecompositionTest, RingsThatStayWhole)
{
    struct Case {
        const char* name;
        IndexedPolygon ring;
        bool logged;
    };
    // A triangle stays whole without a message although it is wound the other way. The reversed L
    // does have a corner to resolve, but in that winding no split is found, so it comes back
    // unsplit with a warning.
    const Case cases[] = {
        {"convex", Indexed({{0, 0}, {0, 1}, {1, 2}, {2, 1}, {2, 0}}), false},
        {"triangle", Indexed({{0, 0}, {1, 0}, {0, 1}}), false},
        {"L the other way", Indexed({{2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}), true},
    };
    for (const Case& c : cases) {
        // Each case is judged by its own lines only.
        log.Clear();
        EXPECT_EQ(Decompose(c.ring), (std::vector<std::vector<Vec2>> {Points(c.ring)})) << c.name;
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "Error: No split found!"), c.logged) << c.name;
    }
}

TEST_F(DecompositionTest, StraightCornerCutsOnlyInside)
{
    // The first corner is straight, and the first point it can see lies outside the ring.
    const IndexedPolygon ring = Indexed({{0, 1}, {0, 2}, {-1, 3}, {3, 3}, {3, 0}, {0, 0}});
    const auto pieces = Decompose(ring);
    double area = 0;
    for (const auto& piece : pieces) {
        const IndexedPolygon check(std::make_shared<Polygon>(Polygon {piece}));
        // Zero is allowed, since a straight corner does not make a piece concave.
        for (int k = 0; k < check.GetNumIndices(); ++k)
            EXPECT_GE(check.GetVertexConvexity(k), 0) << "piece of " << piece.size();
        EXPECT_GT(ClockwiseArea(piece), 0);
        area += ClockwiseArea(piece);
    }
    // The ring is a 3 by 3 square plus a triangle of 0.5, so 9.5. With every piece convex and of
    // positive area, an equal sum speaks against gaps and overlaps.
    EXPECT_DOUBLE_EQ(area, ClockwiseArea(Points(ring)));
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
