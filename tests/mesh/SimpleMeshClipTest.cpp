#include "MeshFixture.h"

#include <string>
#include <vector>

using engine::Vec2;
using engine::Vec3;
using game::SimpleMesh;

namespace {

class SimpleMeshClipTest : public MeshTest {
protected:
    // One triangle at z = 1 with distinct codes, colours and uvs so interpolation and copying show.
    static SimpleMesh Triangle()
    {
        SimpleMesh m;
        m.vertices = {At({0, 0, 1}), At({1, 0, 1}), At({0, 1, 1})};
        for (int i = 0; i < 3; ++i) {
            m.vertices[size_t(i)].code = 5 + i;
            m.vertices[size_t(i)].occlusion = 0.5f;
            m.vertices[size_t(i)].texuv = Vec2(float(i), 0);
            m.vertices[size_t(i)].color = {float(i) / 2, 0, 0, 1};
        }
        m.triangles = {Tri(0, 1, 2)};
        return m;
    }
};

TEST_F(SimpleMeshClipTest, CornerClipsKeepTheSideBehindThePlane)
{
    struct Case {
        std::string name;
        Vec3 point;
        Vec3 normal;
        std::vector<Vec3> positions;
        size_t triangles;
        size_t cuts;
    };
    const std::vector<Case> cases {
        {"all kept", {5, 0, 0}, {1, 0, 0}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, 1, 0},
        {"all cut away", {-5, 0, 0}, {1, 0, 0}, {}, 0, 0},
        {"one corner cut off leaves a quad", {0.5f, 0, 0}, {1, 0, 0},
            {{0, 0, 1}, {0.5f, 0, 1}, {0.5f, 0.5f, 1}, {0, 1, 1}}, 2, 2},
        {"one corner kept", {0.5f, 0, 0}, {-1, 0, 0}, {{0.5f, 0, 1}, {1, 0, 1}, {0.5f, 0.5f, 1}}, 1, 2},
        // The corner on the plane counts as kept: a cut onto it, its copy and a cut leaving it.
        {"only a corner on the plane", {0, 0, 0}, {1, 1, 0}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, 1, 2},
    };
    const SimpleMesh source = Triangle();
    const Vec3 radial = engine::math::Normalized(Vec3(1, 1, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleMesh clipped;
        clipped.vertices = {At({9, 9, 9})};
        std::vector<int32_t> cuts;
        source.ClipByPlane(c.point, c.normal, clipped, &cuts);
        ASSERT_EQ(clipped.vertices.size(), c.positions.size());
        ASSERT_EQ(clipped.triangles.size(), c.triangles);
        EXPECT_EQ(cuts.size(), c.cuts);
        for (size_t i = 0; i < c.positions.size(); ++i) {
            ExpectNear(clipped.vertices[i].pos, c.positions[i]);
            ExpectNear(clipped.vertices[i].normal, radial);
            EXPECT_EQ(clipped.vertices[i].occlusion, 0);
        }
        for (const int32_t cut : cuts)
            EXPECT_EQ(clipped.vertices[size_t(cut)].code, 1);
        // The fan keeps the source's winding.
        for (size_t t = 0; t < clipped.triangles.size(); ++t)
            EXPECT_GE(clipped.GetTriangleNormal(int(t)).z, 0);
    }
    EXPECT_EQ(source.vertices.size(), 3u);
}

TEST_F(SimpleMeshClipTest, CutVerticesInterpolateAndKeptCornersKeepTheirCode)
{
    SimpleMesh clipped;
    Triangle().ClipByPlane({0.25f, 0, 0}, {-1, 0, 0}, clipped);
    // Kept x >= 0.25: a cut on edge 0-1, corner 1, a cut on edge 1-2.
    ASSERT_EQ(clipped.vertices.size(), 3u);
    const auto& enter = clipped.vertices[0];
    EXPECT_EQ(enter.code, 1);
    EXPECT_NEAR(enter.texuv.x, 0.25f, 1e-5f);
    EXPECT_NEAR(enter.color.r, 0.125f, 1e-5f);
    EXPECT_EQ(clipped.vertices[1].code, 6);
    EXPECT_EQ(clipped.vertices[1].texuv, Vec2(1, 0));
    const auto& leave = clipped.vertices[2];
    ExpectNear(leave.pos, {0.25f, 0.75f, 1});
    EXPECT_NEAR(leave.texuv.x, 1.75f, 1e-5f);
    EXPECT_NEAR(leave.color.r, 0.875f, 1e-5f);
}

TEST_F(SimpleMeshClipTest, CutIndicesCollectTwoPerCrossedTriangleBehindEarlierEntries)
{
    SimpleMesh clipped;
    std::vector<int32_t> cuts {42};
    Quad().ClipByPlane({0.5f, 0, 0}, {1, 0, 0}, clipped, &cuts);
    // Both triangles cross x = 0.5; the cuts of the first come first.
    ASSERT_EQ(cuts.size(), 5u);
    EXPECT_EQ(cuts[0], 42);
    for (size_t i = 1; i < cuts.size(); ++i) {
        EXPECT_NEAR(clipped.vertices[size_t(cuts[i])].pos.x, 0.5f, 1e-6f);
        if (i > 1) {
            EXPECT_GT(cuts[i], cuts[i - 1]);
        }
    }
    EXPECT_LT(cuts[2], 4);
    EXPECT_GE(cuts[3], 4);
}

TEST_F(SimpleMeshClipTest, SortingRunsCounterClockwiseAboutTheNormalEndingAtTheFirst)
{
    SimpleMesh m;
    m.vertices = {At({1, 0, 0}), At({0, -1, 0}), At({-1, 0, 0}), At({0, 1, 0})};
    std::vector<int32_t> face {0, 1, 2, 3};
    SimpleMesh::SortIndicesByClockwise(face, m, {0, 0, 1});
    EXPECT_EQ(face, (std::vector<int32_t> {3, 2, 1, 0}));

    // About the opposite axis the order turns round.
    face = {0, 1, 2, 3};
    SimpleMesh::SortIndicesByClockwise(face, m, {0, 0, -1});
    EXPECT_EQ(face, (std::vector<int32_t> {1, 2, 3, 0}));
}

} // namespace
