/*
 * Cuts index rings in two ways: along an infinite line into two lists, and against a convex
 * polygon into one. Pieces refer to the pool of the ring they came from, and new crossing points
 * are appended to that pool. The checks therefore look at areas, sides and exact point order, and
 * also at how far the pool has grown. One fixture serves several cases, so the line tests empty
 * both lists between cuts.
 */
#include "KitFixture.h"

#include <cmath>
#include <numbers>

namespace {

using engine::Vec2;
using game::IndexedPolygon;
using game::Polygon;

class LineSplitTest : public KitTest {
protected:
    std::vector<IndexedPolygon> left;
    std::vector<IndexedPolygon> right;

    // Areas come in list order, so an exact comparison also fixes the order of the pieces.
    static std::vector<double> Areas(const std::vector<IndexedPolygon>& pieces)
    {
        std::vector<double> areas;
        for (const IndexedPolygon& piece : pieces)
            areas.push_back(ClockwiseArea(Points(piece)));
        return areas;
    }

    static bool AllOnSide(const std::vector<IndexedPolygon>& pieces, float lineY, float side)
    {
        for (const IndexedPolygon& piece : pieces)
            for (const Vec2 p : Points(piece))
                if ((p.y - lineY) * side < 0)
                    return false;
        return true;
    }

    // A 3 by 3 block with a notch 1 wide and 2 deep, so its area is 9 - 2 = 7.
    static IndexedPolygon URing()
    {
        return Indexed({{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}});
    }
};

TEST_F(LineSplitTest, SquareThroughItsMiddle)
{
    IndexedPolygon square = Indexed({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // The line runs downwards, and `left` receives the half with the smaller x. With y up, that is
    // the side on the line's right hand.
    square.SplitAlongLine({0.5f, 1}, {0.5f, -1}, left, right, false);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(Points(left[0]), (std::vector<Vec2> {{0.5f, 0}, {0, 0}, {0, 1}, {0.5f, 1}}));
    EXPECT_EQ(Points(right[0]), (std::vector<Vec2> {{0.5f, 1}, {1, 1}, {1, 0}, {0.5f, 0}}));
    // Four corners plus the two crossings at (0.5, 1) and (0.5, 0); both pieces index the same two
    // added points.
    EXPECT_EQ(square.poly->GetNumVertices(), 6);
    EXPECT_EQ(left[0].poly, square.poly);
}

TEST_F(LineSplitTest, URingAcrossBothArms)
{
    struct Case {
        Vec2 a, b;
        std::vector<double> leftAreas, rightAreas;
    };
    // Right of A->B is below y = 2 for the first line and above it for the second.
    const Case cases[] = {
        {{-1, 2}, {1, 2}, {5}, {1, 1}},
        {{1, 2}, {-1, 2}, {1, 1}, {5}},
    };
    // Below y = 2 there are 6 - 1 = 5 units of area in one piece, and above it the two arms of 1
    // each. Reversing the line swaps the lists.
    for (const Case& c : cases) {
        left.clear();
        right.clear();
        // The ring is a temporary; its pieces keep the pool alive through their own `poly`.
        URing().SplitAlongLine(c.a, c.b, left, right, false);
        EXPECT_EQ(Areas(left), c.leftAreas) << c.a.x;
        EXPECT_EQ(Areas(right), c.rightAreas) << c.a.x;
        // The first line puts the lower part into `left`, the second the upper part, so the
        // expected sign follows the line's direction.
        const float below = c.a.x < c.b.x ? -1.0f : 1.0f;
        EXPECT_TRUE(AllOnSide(left, 2, below) && AllOnSide(right, 2, -below)) << c.a.x;
    }
}

TEST_F(LineSplitTest, RingsTheLineDoesNotCut)
{
    struct Case {
        const char* name;
        IndexedPolygon ring;
        bool toLeft;
    };
    // The line is y = 2 running +x: its right, the positive side, lies below.
    const Case cases[] = {
        {"touching from the positive side", Indexed({{0, 0}, {1, 2}, {2, 0}}), true},
        {"wholly positive", Indexed({{0, 0}, {1, 1}, {2, 0}}), true},
        {"wholly negative", Indexed({{0, 3}, {1, 4}, {2, 3}}), false},
        {"last point on the line", Indexed({{0, 0}, {0, 1}, {1, 2}}), false},
    };
    for (const Case& c : cases) {
        left.clear();
        right.clear();
        // The cut works on a copy, leaving the case's ring to compare the indices with.
        IndexedPolygon ring = c.ring;
        ring.SplitAlongLine({-1, 2}, {3, 2}, left, right, false);
        EXPECT_EQ(left.size(), c.toLeft ? 1u : 0u) << c.name;
        EXPECT_EQ(right.size(), c.toLeft ? 0u : 1u) << c.name;
        EXPECT_EQ(ring.indices, c.ring.indices) << c.name;
    }
}

TEST_F(LineSplitTest, CrossingAtTheWalksStartFollowsItsEntry)
{
    // The last entry lies on the line and is recorded first; the crossing inserted later goes in before it.
    IndexedPolygon ring = Indexed({{0, 1}, {2, -1}, {-1, -1}, {-1, 0}});
    const double area = ClockwiseArea(Points(ring));
    // The line meets the ring at its last entry (-1, 0) and between the first two, at (1, 0).
    // Above it lies a triangle of area 1 and below it a trapezoid of 2.5, together the ring's 3.5.
    // A wrong order of the two crossings would spoil the point lists.
    ring.SplitAlongLine({-10, 0}, {10, 0}, left, right, false);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(Points(right[0]), (std::vector<Vec2> {{-1, 0}, {0, 1}, {1, 0}}));
    EXPECT_TRUE(AllOnSide(left, 0, -1));
    EXPECT_DOUBLE_EQ(Areas(left)[0] + Areas(right)[0], area);
}

class ClipTest : public KitTest {
protected:
    std::vector<IndexedPolygon> result;

    // 12 points on a circle, clockwise with y up.
    static IndexedPolygon Circle(Vec2 centre, float radius)
    {
        auto pool = std::make_shared<Polygon>();
        for (int k = 0; k < 12; ++k) {
            const float a = float(k) * std::numbers::pi_v<float> / 6;
            // Steps of 30 degrees; the minus on the sine turns the usual counter-clockwise walk
            // into a clockwise one.
            pool->AddVertex(centre + radius * Vec2(std::cos(a), -std::sin(a)));
        }
        return IndexedPolygon(pool);
    }
};

TEST_F(ClipTest, QuickAnswersWithoutCrossings)
{
    const Polygon large = Ring({{-10, -10}, {0, 10}, {10, -10}});
    const Polygon small = Ring({{-0.1f, -0.1f}, {0, 0.1f}, {0.1f, -0.1f}});
    struct Case {
        const char* name;
        IndexedPolygon ring;
        const Polygon& convex;
        std::vector<double> areas;
        int added;
    };
    // The first circle lies within the large triangle and comes back as it is. The second misses
    // it and leaves nothing. The third contains the small triangle, so the answer is that
    // triangle, its three corners added to the circle's pool.
    const Case cases[] = {
        {"inside", Circle({0, -2}, 1), large, {ClockwiseArea(Points(Circle({0, -2}, 1)))}, 0},
        {"outside", Circle({30, 0}, 1), large, {}, 0},
        {"around", Circle({0, 0}, 5), small, {ClockwiseArea(small.vertices)}, 3},
    };
    for (const Case& c : cases) {
        // A stale piece goes in first: the call has to replace the list's content, which shows
        // most clearly in the "outside" case, where nothing may remain.
        result.push_back(c.ring);
        IndexedPolygon ring = c.ring;
        Polygon::ClipPolygonByConvexPolygon(ring, c.convex, result);
        std::vector<double> areas;
        for (const IndexedPolygon& piece : result) {
            EXPECT_EQ(piece.poly, ring.poly) << c.name;
            areas.push_back(ClockwiseArea(Points(piece)));
        }
        EXPECT_EQ(areas.size(), c.areas.size()) << c.name;
        // A mismatch in size does not end the test, so the loop stays within the shorter list.
        for (size_t k = 0; k < areas.size() && k < c.areas.size(); ++k)
            EXPECT_NEAR(areas[k], c.areas[k], 1e-5) << c.name;
        EXPECT_EQ(ring.poly->GetNumVertices(), 12 + c.added) << c.name;
    }
}

TEST_F(ClipTest, SmallRingsAndCrossingsAreCut)
{
    IndexedPolygon square = Indexed({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // The overlap is the square's upper right quarter, 0.5 by 0.5.
    Polygon::ClipPolygonByConvexPolygon(square, Ring({{0.5f, 0.5f}, {0.5f, 5}, {5, 5}, {5, 0.5f}}), result);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_NEAR(ClockwiseArea(Points(result[0])), 0.25, 1e-6);

    // A 12-point ring across the triangle's edge skips the quick answer.
    IndexedPolygon circle = Circle({0, -10}, 2);
    // The triangle's lower edge, y = -10, runs through the circle's centre, so the upper half is
    // left. The list still holds the quarter from above, which must be gone for the size to be 1.
    Polygon::ClipPolygonByConvexPolygon(circle, Ring({{-10, -10}, {0, 10}, {10, -10}}), result);
    ASSERT_EQ(result.size(), 1u);
    for (const Vec2 p : Points(result[0]))
        EXPECT_GE(p.y, -10.0001f);
    EXPECT_NEAR(ClockwiseArea(Points(result[0])), ClockwiseArea(Points(circle)) / 2, 0.05);
}

} // namespace
