#include "KitFixture.h"

#include "polygon/StraightSkeleton.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::Vec2;
using engine::Vec3;
using game::StraightSkeleton;

class StraightSkeletonTest : public KitTest {
protected:
    StraightSkeleton::BandMesh band;

    void Build(const game::Polygon& ring, float width, float u_factor = 1, bool seamless = false, bool globe = false)
    {
        StraightSkeleton::CreatePolygonOutlineMesh(ring, band, width, u_factor, seamless, globe);
    }

    std::vector<StraightSkeleton::BandVertex> Red() const
    {
        std::vector<StraightSkeleton::BandVertex> red;
        std::copy_if(band.vertices.begin(), band.vertices.end(), std::back_inserter(red),
            [](const auto& v) { return v.color == engine::Rgba {1, 0, 0, 1}; });
        return red;
    }

    int CountV(float v) const
    {
        return int(std::count_if(
            band.vertices.begin(), band.vertices.end(), [v](const auto& vertex) { return vertex.texuv.y == v; }));
    }
};

TEST_F(StraightSkeletonTest, ConvexRingWithBluntCornersHasNoEvents)
{
    // Right angles have a bisector cosine of 0.707, just above the cut threshold.
    Build(Ring({{0, 0}, {0, 2}, {3, 2}, {3, 0}}), 0.5f);
    ASSERT_EQ(band.vertices.size(), 8u);
    EXPECT_EQ(CountV(0), 4);
    EXPECT_EQ(CountV(1), 4);
    EXPECT_EQ(band.triangles.size(), 8u);
    // The band lies outside: the outer corner beside (0, 0) is (-0.5, -0.5).
    EXPECT_NEAR(band.vertices[4].pos.x, -0.5f, 1e-5f);
    EXPECT_NEAR(band.vertices[4].pos.y, -0.5f, 1e-5f);
}

TEST_F(StraightSkeletonTest, SharpCornerIsChamfered)
{
    Build(Ring({{0, 0}, {0.5f, 10}, {1, 0}}), 0.5f);
    EXPECT_GT(CountV(0), 3);
    EXPECT_TRUE(Red().empty());
}

TEST_F(StraightSkeletonTest, URingNotchBottomVanishes)
{
    Build(Ring({{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}}), 1);
    const auto red = Red();
    ASSERT_EQ(red.size(), 1u);
    EXPECT_NEAR(red[0].pos.x, 1.5f, 1e-5f);
    EXPECT_NEAR(red[0].pos.y, 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(red[0].texuv.y, 0.5f);
    // 8 inner vertices, the skeleton point, 7 outer vertices; 3 event triangles and 2 per front vertex,
    // of which three touch the skeleton point.
    EXPECT_EQ(band.vertices.size(), 16u);
    EXPECT_EQ(band.triangles.size(), 17u);
    const int32_t skeleton = 8;
    EXPECT_EQ(std::count_if(band.triangles.begin(), band.triangles.end(),
                  [skeleton](const auto& t) { return std::find(t.begin(), t.end(), skeleton) != t.end(); }),
        3 + 3);
}

TEST_F(StraightSkeletonTest, SeamlessTextureRun)
{
    // Perimeter 10 with a factor of 4: 2.5 runs round to 2, so each unit of length is 5.
    Build(Ring({{0, 0}, {0, 2}, {3, 2}, {3, 0}}), 0.5f, 4, true);
    EXPECT_FLOAT_EQ(band.vertices[1].texuv.x, 10);
    EXPECT_FLOAT_EQ(band.vertices[3].texuv.x, 35);
}

TEST_F(StraightSkeletonTest, GlobeBandCompressesLongitudes)
{
    struct Case {
        const char* name;
        game::Polygon ring;
        bool compressed;
    };
    const Case cases[] = {
        {"120 by 60", Ring({{-60, 0}, {-60, 60}, {60, 60}, {60, 0}}), true},
        {"120 by 100", Ring({{-60, -50}, {-60, 50}, {60, 50}, {60, -50}}), false},
    };
    for (const Case& c : cases) {
        band = {};
        Build(c.ring, 2, 1, false, true);
        StraightSkeleton::BandMesh flat;
        StraightSkeleton::CreatePolygonOutlineMesh(c.ring, flat, 2, 1, false, false);
        // The north-west corner is blunt either way, so it is kept and comes back where it was.
        const Vec2 corner = c.ring.vertices[1];
        EXPECT_TRUE(std::any_of(band.vertices.begin(), band.vertices.end(), [corner](const auto& v) {
            return v.texuv.y == 0 && std::abs(v.pos.x - corner.x) < 1e-3f && v.pos.y == corner.y;
        })) << c.name;
        // Near the north edge a degree of longitude is half as long, so the band reaches further west.
        const auto westmostNorth = [corner](const StraightSkeleton::BandMesh& m) {
            float x = 1000;
            for (const auto& v : m.vertices)
                if (v.texuv.y == 1 && v.pos.y > corner.y - 1)
                    x = std::min(x, v.pos.x);
            return x;
        };
        if (c.compressed)
            EXPECT_LT(westmostNorth(band), westmostNorth(flat) - 1) << c.name;
        else
            EXPECT_EQ(westmostNorth(band), westmostNorth(flat)) << c.name;
    }
}

TEST_F(StraightSkeletonTest, UnfinishedSkeletonEntry)
{
    game::Polygon ring = Ring({{5, 5}});
    EXPECT_FALSE(StraightSkeleton::CreateStraightSkeleton(ring, 0).has_value());
    EXPECT_EQ(ring.vertices, (std::vector<Vec2> {{0, 0}, {1, 1}, {3, 0}}));
    EXPECT_TRUE(StraightSkeleton::CreateStraightSkeleton(ring, 1)->empty());
}

} // namespace
