#include "MeshFixture.h"

#include "mesh/PolygonMesh.h"
#include "polygon/DelauneyTriangulation.h"

#include "engine/base/Random.h"

#include <algorithm>
#include <memory>

namespace {

using engine::Vec2;
using engine::Vec3;
using game::DelauneyTriangulation;
using game::PolygonMesh;

class PolygonMeshTest : public MeshTest {
protected:
    ~PolygonMeshTest() override { game::Polygon::Reset(); }

    // A jittered grid of cells x cells quads, each split along the same diagonal, clockwise with y up.
    static game::SimpleMesh Grid(int cells)
    {
        engine::Random::Seed(7);
        game::SimpleMesh mesh;
        for (int y = 0; y <= cells; ++y)
            for (int x = 0; x <= cells; ++x)
                mesh.vertices.push_back(At(Vec3(float(x) + engine::Random::Range(-0.3f, 0.3f),
                    float(y) + engine::Random::Range(-0.3f, 0.3f), 0)));
        const auto at = [cells](int x, int y) { return y * (cells + 1) + x; };
        for (int y = 0; y < cells; ++y) {
            for (int x = 0; x < cells; ++x) {
                mesh.triangles.push_back(Tri(at(x, y), at(x, y + 1), at(x + 1, y + 1)));
                mesh.triangles.push_back(Tri(at(x, y), at(x + 1, y + 1), at(x + 1, y)));
            }
        }
        return mesh;
    }
};

TEST_F(PolygonMeshTest, CopyAppendsTheWholePoolBehindTheMesh)
{
    auto pool = std::make_shared<game::Polygon>();
    pool->vertices = {{0, 0}, {0, 1}, {1, 0}, {9, 9}};
    game::IndexedPolygon piece(pool);
    piece.indices.pop_back();
    DelauneyTriangulation triangulation;
    triangulation.SetFrom({piece});

    game::SimpleMesh mesh;
    mesh.vertices.resize(10);
    PolygonMesh::CopyToSimpleMesh(triangulation, mesh);
    ASSERT_EQ(mesh.vertices.size(), 14u);
    ASSERT_EQ(mesh.triangles.size(), 1u);
    EXPECT_EQ((std::vector<int32_t> {mesh.triangles[0].idx0, mesh.triangles[0].idx1, mesh.triangles[0].idx2}),
        (std::vector<int32_t> {10, 11, 12}));
    const auto& unused = mesh.vertices[13];
    EXPECT_EQ(unused.pos, Vec3(9, 9, 0));
    EXPECT_EQ(unused.code, 1);
    EXPECT_EQ(unused.normal, Vec3(0, 0, 1));
    EXPECT_EQ(unused.color, (engine::Rgba {1, 1, 1, 1}));
}

TEST_F(PolygonMeshTest, OutlineBandGoesBehindTheMesh)
{
    game::Polygon square;
    square.vertices = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    game::SimpleMesh mesh;
    mesh.vertices.resize(10);
    PolygonMesh::CreatePolygonOutlineMesh(square, mesh, 0.25f, 1, false, false);
    ASSERT_EQ(mesh.vertices.size(), 18u);
    ASSERT_EQ(mesh.triangles.size(), 8u);
    for (const auto& t : mesh.triangles)
        EXPECT_GE(std::min({t.idx0, t.idx1, t.idx2}), 10);
    EXPECT_LT(engine::math::Distance(mesh.vertices[14].pos, Vec3(-0.25f, -0.25f, 0)), 1e-6f);
    EXPECT_EQ(mesh.vertices[14].code, 0);
    EXPECT_EQ(mesh.vertices[14].texuv, Vec2(0, 1));
}

TEST_F(PolygonMeshTest, MeshRoundTripIsDelaunayAndKeepsArea)
{
    const game::SimpleMesh grid = Grid(12);
    DelauneyTriangulation triangulation;
    PolygonMesh::SetFrom(triangulation, grid);
    EXPECT_EQ(triangulation.FixInvalidEdgesByFlipping(), 0);
    EXPECT_GT(triangulation.DelauneyTriangulateByFlipping(), 0);
    game::SimpleMesh out;
    PolygonMesh::CopyToSimpleMesh(triangulation, out);
    ASSERT_EQ(out.triangles.size(), grid.triangles.size());
    float area = 0;
    for (size_t t = 0; t < out.triangles.size(); ++t) {
        // Clockwise with y up: the normal points down.
        EXPECT_LT(out.GetTriangleNormal(int(t)).z, 0);
        area -= out.GetTriangleNormal(int(t)).z / 2;
    }
    float gridArea = 0;
    for (size_t t = 0; t < grid.triangles.size(); ++t)
        gridArea -= grid.GetTriangleNormal(int(t)).z / 2;
    EXPECT_NEAR(area, gridArea, 1e-3f);
    for (int e = 0; e < int(triangulation.edges.size()); ++e)
        EXPECT_TRUE(triangulation.IsEdgeDelauney(e, false)) << e;
}

TEST_F(PolygonMeshTest, EdgeTableFindsWhatALinearSearchFinds)
{
    DelauneyTriangulation triangulation;
    PolygonMesh::DelauneyTriangulateByFlipping(triangulation, Grid(8));
    const auto linear = [&](int a, int b) {
        for (int e = 0; e < int(triangulation.edges.size()); ++e) {
            const auto& edge = triangulation.edges[size_t(e)];
            if ((edge.idx0 == a && edge.idx1 == b) || (edge.idx0 == b && edge.idx1 == a))
                return e;
        }
        return -1;
    };
    const int points = triangulation.poly->GetNumVertices();
    for (int a = 0; a < points; ++a)
        for (int b = 0; b < points; ++b)
            ASSERT_EQ(triangulation.FindEdge(a, b), linear(a, b)) << a << "-" << b;
}

} // namespace
