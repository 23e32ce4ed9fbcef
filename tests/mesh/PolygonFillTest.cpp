#include "MeshFixture.h"

#include "mesh/PolygonMesh.h"
#include "polygon/IndexedPolygon.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using engine::Vec2;
using engine::Vec3;
using game::PolygonMesh;
using game::SimpleMesh;

namespace {

class PolygonFillTest : public MeshTest {
protected:
    ~PolygonFillTest() override { game::Polygon::Reset(); }

    static game::Polygon Ring(const std::vector<Vec2>& points)
    {
        game::Polygon ring;
        ring.vertices = points;
        return ring;
    }

    static game::IndexedPolygon Indexed(const std::vector<Vec2>& points)
    {
        return game::IndexedPolygon(std::make_shared<game::Polygon>(Ring(points)));
    }

    // The unit square with its lower left corner at (0, latitude), clockwise with y up.
    static std::vector<Vec2> Square(float latitude)
    {
        return {{0, latitude}, {0, latitude + 1}, {1, latitude + 1}, {1, latitude}};
    }

    // Twice the signed area of every triangle, clockwise (with y up) counting positive.
    static float ClockwiseArea(const SimpleMesh& mesh)
    {
        float area = 0;
        for (size_t t = 0; t < mesh.triangles.size(); ++t)
            area -= mesh.GetTriangleNormal(int(t)).z / 2;
        return area;
    }

    static bool AllFinite(const SimpleMesh& mesh)
    {
        for (const auto& v : mesh.vertices)
            if (!std::isfinite(v.pos.x) || !std::isfinite(v.pos.y))
                return false;
        return true;
    }
};

TEST_F(PolygonFillTest, TheSquareBandIsMitredAndWidensWithLatitude)
{
    // Corners in band order (the ring's last point first) with their outward diagonals.
    const std::vector<Vec2> corner {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    const std::vector<Vec2> outward {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    for (const float latitude : {0.0f, 60.0f}) {
        SCOPED_TRACE(latitude);
        SimpleMesh mesh;
        PolygonMesh::CopyPolygonOutlineToSimpleMesh(Ring(Square(latitude)), mesh, 0, 0.1f);
        ASSERT_EQ(mesh.vertices.size(), 8u);
        ASSERT_EQ(mesh.triangles.size(), 8u);
        for (size_t k = 0; k < 4; ++k) {
            const Vec2 ring = corner[k] + Vec2(0, latitude);
            const float stretch = 1 / std::cos(ring.y * 0.0174533f);
            const auto& inner = mesh.vertices[2 * k];
            const auto& outer = mesh.vertices[2 * k + 1];
            ExpectNear(inner.pos, Vec3(ring, 0));
            ExpectNear(outer.pos, Vec3(ring + outward[k] * Vec2(0.1f * stretch, 0.1f), 0));
            EXPECT_NEAR(inner.texuv.x, 1.01f * float(k), 1e-4f);
            EXPECT_EQ(inner.texuv.y, 0);
            EXPECT_EQ(outer.texuv.y, 1);
            EXPECT_EQ(outer.code, 0);
        }
        EXPECT_EQ(Indices(mesh), (std::vector<int32_t> {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 4, 5, 7, 4, 7, 6, 6, 7, 1,
                                     6, 1, 0}));
        if (latitude == 60) {
            EXPECT_NEAR(mesh.vertices[1].pos.x - 1, 0.2f, 1e-4f);
        }
    }
}

TEST_F(PolygonFillTest, SharpCornersAndInletsOfTheBand)
{
    // A spike of 30 degrees turning right at its top, listed so that it is the band's second corner.
    const float b = std::tan(15 * 0.0174533f);
    const std::vector<Vec2> spike {{0, 1}, {b, 0}, {-b, 0}};
    // A square with a narrow inlet into its top edge, turning left at (0.5, 0.6).
    const std::vector<Vec2> inlet {{0, 0}, {0, 1}, {0.48f, 1}, {0.5f, 0.6f}, {0.52f, 1}, {1, 1}, {1, 0}};
    struct Case {
        std::string name;
        std::vector<Vec2> ring;
        float outlineOut;
        size_t vertices;
        size_t triangles;
    };
    const std::vector<Case> cases {
        {"a right spike is a convex corner", spike, 0.1f, 7, 7},
        {"without an outer width it is regular", spike, 0, 6, 6},
        // One filling triangle, then a band around the six other points.
        {"the inlet is filled, not banded", inlet, 0.1f, 3 + 12, 1 + 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleMesh mesh;
        PolygonMesh::CopyPolygonOutlineToSimpleMesh(Ring(c.ring), mesh, 0, c.outlineOut);
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        EXPECT_EQ(mesh.triangles.size(), c.triangles);
        EXPECT_TRUE(AllFinite(mesh));
    }

    SimpleMesh spiked;
    PolygonMesh::CopyPolygonOutlineToSimpleMesh(Ring(spike), spiked, 0, 0.1f);
    // The spike's outer corner follows the two edges' normals, cut off by its own triangle.
    const Vec2 up = engine::math::Normalized(Vec2(b, 1));
    const Vec2 down = engine::math::Normalized(Vec2(b, -1));
    ExpectNear(spiked.vertices[2].pos, Vec3(0, 1, 0));
    ExpectNear(spiked.vertices[3].pos, Vec3(Vec2(0, 1) + (Vec2(-up.y, up.x) + up) * 0.1f, 0), 1e-3f);
    ExpectNear(spiked.vertices[4].pos, Vec3(Vec2(0, 1) + (Vec2(-down.y, down.x) - down) * 0.1f, 0), 1e-3f);
    EXPECT_EQ(Indices(spiked)[2 * 3], 2);

    SimpleMesh inlets;
    PolygonMesh::CopyPolygonOutlineToSimpleMesh(Ring(inlet), inlets, 0, 0.1f);
    ExpectNear(inlets.vertices[0].pos, {0.5f, 0.6f, 0});
    for (size_t i = 3; i < inlets.vertices.size(); ++i)
        EXPECT_GT(glm::length(Vec2(inlets.vertices[i].pos) - Vec2(0.5f, 0.6f)), 0.3f) << i;
}

TEST_F(PolygonFillTest, DegenerateRingsGiveAFiniteBandOrNone)
{
    const float third = std::tan(30 * 0.0174533f);
    struct Case {
        std::string name;
        std::vector<Vec2> ring;
        size_t vertices;
        size_t triangles;
    };
    const std::vector<Case> cases {
        {"two points", {{0, 0}, {1, 1}}, 0, 0},
        // Both 30-degree corners are notches: two filling triangles and no band of one point.
        {"two notches of three points", {{0, 0}, {2, 0}, {1, third}}, 6, 2},
        {"a repeated point is one corner", {{0, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleMesh mesh;
        PolygonMesh::CopyPolygonOutlineToSimpleMesh(Ring(c.ring), mesh, 0, 10);
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        EXPECT_EQ(mesh.triangles.size(), c.triangles);
        EXPECT_TRUE(AllFinite(mesh));
    }
}

TEST_F(PolygonFillTest, ACornerOnThePoleHoldsTheLongitudeFactorAt89Degrees)
{
    SimpleMesh mesh;
    PolygonMesh::CopyPolygonOutlineToSimpleMesh(Ring(Square(89)), mesh, 0, 0.1f);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    ASSERT_TRUE(AllFinite(mesh));
    const float capped = 0.1f / std::cos(89 * 0.0174533f);
    // Corners at (0, 90) and (1, 90) are the third and fourth in band order.
    EXPECT_NEAR(mesh.vertices[5].pos.x, -capped, 1e-2f);
    EXPECT_NEAR(mesh.vertices[7].pos.x, 1 + capped, 1e-2f);
    EXPECT_NEAR(capped, 5.73f, 0.01f);
}

TEST_F(PolygonFillTest, GridCellsFollowTheLatitude)
{
    struct Case {
        float latitude;
        std::vector<float> cuts;
        std::vector<float> spanned;
    };
    for (const Case& c : {Case {0, {1, 2}, {}}, Case {60, {2}, {1}}}) {
        SCOPED_TRACE(c.latitude);
        SimpleMesh mesh;
        const float y0 = c.latitude - 0.4f;
        const float y1 = c.latitude + 0.4f;
        PolygonMesh::CopyPolygonToSimpleMeshGrid(
            Indexed({{0.5f, y0}, {0.5f, y1}, {2.5f, y1}, {2.5f, y0}}), mesh, 1, false, 0, 0);
        EXPECT_NEAR(ClockwiseArea(mesh), 2 * 0.8f, 1e-3f);
        for (size_t t = 0; t < mesh.triangles.size(); ++t) {
            const auto& tri = mesh.triangles[t];
            const float xs[] = {mesh.vertices[size_t(tri.idx0)].pos.x, mesh.vertices[size_t(tri.idx1)].pos.x,
                mesh.vertices[size_t(tri.idx2)].pos.x};
            const float low = std::min({xs[0], xs[1], xs[2]});
            const float high = std::max({xs[0], xs[1], xs[2]});
            for (const float cut : c.cuts)
                EXPECT_FALSE(low < cut - 1e-3f && high > cut + 1e-3f) << "triangle " << t << " across " << cut;
        }
        for (const float line : c.spanned) {
            bool across = false;
            for (const auto& v : mesh.vertices)
                across = across || std::fabs(v.pos.x - line) < 0.01f;
            EXPECT_FALSE(across) << "no cut at " << line;
        }
    }
}

TEST_F(PolygonFillTest, FilledRingsAreTriangulatedWithCoastCodes)
{
    SimpleMesh fan;
    fan.vertices.resize(2);
    PolygonMesh::CopyConvexPolygonToSimpleMesh(Indexed(Square(0)), fan);
    ASSERT_EQ(fan.vertices.size(), 6u);
    EXPECT_EQ(fan.vertices[3].pos, Vec3(0, 1, 0));
    EXPECT_EQ(fan.vertices[3].code, 0);
    EXPECT_EQ(Indices(fan), (std::vector<int32_t> {2, 3, 4, 2, 4, 5}));

    // An L of area 3, cut into convex pieces first.
    SimpleMesh ell;
    PolygonMesh::CopyPolygonToSimpleMesh(Indexed({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}), ell, true);
    EXPECT_NEAR(ClockwiseArea(ell), 3, 1e-4f);
    for (size_t t = 0; t < ell.triangles.size(); ++t)
        EXPECT_LT(ell.GetTriangleNormal(int(t)).z, 0) << t;
    for (const int32_t i : Indices(ell))
        EXPECT_EQ(ell.vertices[size_t(i)].code, 0);

    SimpleMesh square;
    PolygonMesh::CopyPolygonToSimpleMesh(Indexed(Square(0)), square, false);
    EXPECT_EQ(square.vertices.size(), 4u);
    EXPECT_EQ(square.triangles.size(), 2u);
    EXPECT_NEAR(ClockwiseArea(square), 1, 1e-5f);
}

} // namespace
