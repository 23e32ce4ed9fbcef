#include "MeshFixture.h"

#include <string>
#include <vector>

using engine::Vec3;
using game::SimpleMesh;

namespace {

class SimpleMeshEdgeTest : public MeshTest {
protected:
    // Four outward-wound faces over four corners: every edge has two triangles.
    static SimpleMesh Tetrahedron()
    {
        SimpleMesh m;
        m.vertices = {At({0, 0, 0}), At({1, 0, 0}), At({0, 1, 0}), At({0, 0, 1})};
        m.triangles = {Tri(0, 2, 1), Tri(0, 1, 3), Tri(1, 2, 3), Tri(2, 0, 3)};
        return m;
    }

    // Six triangles fanned around vertex 0, open along the rim.
    static SimpleMesh Fan()
    {
        SimpleMesh m;
        m.vertices.push_back(At({0, 0, 0}));
        for (int i = 0; i < 6; ++i) {
            const float a = float(i) * 1.0472f;
            m.vertices.push_back(At({std::cos(a), std::sin(a), 0}));
        }
        for (int i = 0; i < 6; ++i)
            m.triangles.push_back(Tri(0, 1 + i, 1 + (i + 1) % 6));
        return m;
    }
};

TEST_F(SimpleMeshEdgeTest, TwoTrianglesShareOneEdgeAndAThirdIsNotRecordedOnIt)
{
    SimpleMesh m;
    m.vertices = {At({0, 0, 0}), At({1, 0, 0}), At({0, 1, 0}), At({1, 1, 0}), At({2, 2, 2})};
    m.triangles = {Tri(0, 1, 2), Tri(2, 1, 3)};
    SimpleMesh::EdgeList list;
    m.FindEdgesFromTriangles(list);

    ASSERT_EQ(list.edges.size(), 5u);
    const int32_t shared = list.FindEdge(2, 1);
    ASSERT_GE(shared, 0);
    EXPECT_EQ(list.FindEdge(1, 2), shared);
    const auto& edge = *list.edges[size_t(shared)];
    EXPECT_EQ(edge.idx0, 1);
    EXPECT_EQ(edge.idx1, 2);
    EXPECT_EQ(edge.tri0, 0);
    EXPECT_EQ(edge.tri1, 1);
    int borders = 0;
    for (const auto& e : list.edges)
        borders += e->tri1 == -1;
    EXPECT_EQ(borders, 4);
    // e_k lies opposite corner k, and both triangles hold the same record.
    EXPECT_EQ(m.triangles[0].e0.get(), &edge);
    EXPECT_EQ(m.triangles[1].e2.get(), &edge);
    EXPECT_EQ(m.triangles[0].e2->idx1, 1);
    EXPECT_EQ(list.FindEdge(0, 3), -1);

    m.triangles.push_back(Tri(1, 2, 4));
    m.FindEdgesFromTriangles(list);
    EXPECT_EQ(list.edges.size(), 7u);
    EXPECT_EQ(list.edges[size_t(list.FindEdge(1, 2))]->tri1, 1);
    EXPECT_TRUE(m.triangles[2].IsNeighborTo(0));
    EXPECT_TRUE(m.triangles[2].IsNeighborTo(2));
    EXPECT_TRUE(m.triangles[2].IsNeighborTo(-1));
    EXPECT_FALSE(m.triangles[2].IsNeighborTo(5));
}

TEST_F(SimpleMeshEdgeTest, CoastCodesMarkTheBorderOnly)
{
    SimpleMesh closed = Tetrahedron();
    closed.vertices[0].code = 8;
    closed.SetCoastlineVertexCodes();
    for (const auto& v : closed.vertices)
        EXPECT_EQ(v.code, 1);

    SimpleMesh fan = Fan();
    fan.SetCoastlineVertexCodes();
    EXPECT_EQ(fan.vertices[0].code, 1);
    for (size_t i = 1; i < fan.vertices.size(); ++i)
        EXPECT_EQ(fan.vertices[i].code, 0) << i;

    SimpleMesh lone;
    lone.vertices = {At({0, 0, 0}), At({1, 0, 0}), At({0, 1, 0})};
    lone.triangles = {Tri(0, 1, 2)};
    lone.SetCoastlineVertexCodes();
    for (const auto& v : lone.vertices)
        EXPECT_EQ(v.code, 0);

    std::vector<int32_t> loop {7, 7};
    SimpleMesh::EdgeList list;
    closed.FindEdgesFromTriangles(list);
    list.FindEdgeLoop(loop);
    EXPECT_TRUE(loop.empty());
    fan.FindEdgesFromTriangles(list);
    list.FindEdgeLoop(loop);
    ASSERT_EQ(loop.size(), 1u);
    EXPECT_EQ(list.edges[size_t(loop[0])]->tri1, -1);
}

TEST_F(SimpleMeshEdgeTest, CollapsibilityFollowsWhetherTheFlankingTrianglesMeet)
{
    struct Case {
        std::string name;
        SimpleMesh mesh;
        int32_t idx0;
        int32_t idx1;
        bool collapsible;
    };
    SimpleMesh lone;
    lone.vertices = {At({0, 0, 0}), At({1, 0, 0}), At({0, 1, 0})};
    lone.triangles = {Tri(0, 1, 2)};
    // A vertex of valence three inside a triangle: the triangles flanking an outer edge's triangle meet.
    SimpleMesh valenceThree;
    valenceThree.vertices = {At({0, 0, 0}), At({3, 0, 0}), At({0, 3, 0}), At({1, 1, 0})};
    valenceThree.triangles = {Tri(0, 1, 3), Tri(1, 2, 3), Tri(2, 0, 3)};
    std::vector<Case> cases {
        {"border edge of a lone triangle", lone, 0, 1, true},
        {"spoke of an open fan", Fan(), 0, 1, true},
        {"rim of an open fan", Fan(), 1, 2, true},
        {"outer edge beside a valence-three vertex", valenceThree, 0, 1, false},
    };
    for (const auto& [a, b] : {std::pair {0, 1}, std::pair {0, 2}, std::pair {0, 3}, std::pair {1, 2},
             std::pair {1, 3}, std::pair {2, 3}})
        cases.push_back({"tetrahedron " + std::to_string(a) + "-" + std::to_string(b), Tetrahedron(), a, b, false});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleMesh::EdgeList list;
        c.mesh.FindEdgesFromTriangles(list);
        const int32_t e = list.FindEdge(c.idx0, c.idx1);
        ASSERT_GE(e, 0);
        EXPECT_EQ(list.edges[size_t(e)]->IsEdgeCollapsible(c.mesh.triangles), c.collapsible);
    }
}

TEST_F(SimpleMeshEdgeTest, NeighboursAcrossTheOtherTwoEdges)
{
    SimpleMesh fan = Fan();
    SimpleMesh::EdgeList list;
    fan.FindEdgesFromTriangles(list);
    // Triangle 1 is (0, 2, 3): e0 = 2-3 on the rim, e1 = 3-0 towards triangle 2, e2 = 0-2 towards triangle 0.
    const auto& t = fan.triangles[1];
    int32_t tn0 = 9;
    int32_t tn1 = 9;
    t.e2->GetTwoNextTriangleNeighbors(fan.triangles, 1, tn0, tn1);
    EXPECT_EQ(tn0, 2);
    EXPECT_EQ(tn1, -1);
    t.e0->GetTwoNextTriangleNeighbors(fan.triangles, 1, tn0, tn1);
    EXPECT_EQ(tn0, 2);
    EXPECT_EQ(tn1, 0);
    t.e0->GetTwoNextTriangleNeighbors(fan.triangles, -1, tn0, tn1);
    EXPECT_EQ(tn0, -1);
    EXPECT_EQ(tn1, -1);
}

TEST_F(SimpleMeshEdgeTest, TurningToAVertexTakesAtMostTwoTurns)
{
    struct Case {
        int32_t match;
        bool found;
        std::vector<int32_t> corners;
    };
    for (const Case& c : {Case {4, true, {4, 5, 6}}, Case {5, true, {5, 6, 4}}, Case {6, true, {6, 4, 5}},
             Case {7, false, {6, 4, 5}}}) {
        SimpleMesh m;
        m.vertices.resize(7);
        m.triangles = {Tri(4, 5, 6)};
        SimpleMesh::EdgeList list;
        m.FindEdgesFromTriangles(list);
        SimpleMesh::Triangle t = m.triangles[0];
        const SimpleMesh::Edge* opposite5 = t.e1.get();
        EXPECT_EQ(t.TurnTriangleToMatchIdx0(c.match), c.found) << c.match;
        EXPECT_EQ((std::vector<int32_t> {t.idx0, t.idx1, t.idx2}), c.corners) << c.match;
        // The edges turn with the corners: the one opposite vertex 5 follows it.
        const SimpleMesh::Edge* at5 = t.idx0 == 5 ? t.e0.get() : t.idx1 == 5 ? t.e1.get() : t.e2.get();
        EXPECT_EQ(at5, opposite5) << c.match;
    }
}

TEST_F(SimpleMeshEdgeTest, BorderEdgesExtrudeIntoOutwardWalls)
{
    // Wound clockwise seen from +z, as land is: the inside lies right of each border edge.
    SimpleMesh quad;
    quad.vertices = {At({0, 0, 0}), At({0, 1, 0}), At({1, 1, 0}), At({1, 0, 0})};
    quad.triangles = {Tri(0, 1, 2), Tri(0, 2, 3)};
    quad.vertices[1].code = 3;
    quad.vertices[1].color = {1, 0, 0, 1};
    SimpleMesh::EdgeList list;
    quad.FindEdgesFromTriangles(list);
    SimpleMesh walls;
    walls.vertices.resize(2);
    quad.CreateExtrudedBorderEdges(list.edges, {0, 0, -1}, walls);

    ASSERT_EQ(walls.vertices.size(), 2u + 4 * 4);
    ASSERT_EQ(walls.triangles.size(), 4u * 2);
    // The first border edge is 0-1 up the left side: its wall faces -x, out of the quad.
    ExpectNear(walls.vertices[2].pos, {0, 0, 0});
    ExpectNear(walls.vertices[3].pos, {0, 0, -1});
    ExpectNear(walls.vertices[4].pos, {0, 1, 0});
    ExpectNear(walls.vertices[5].pos, {0, 1, -1});
    EXPECT_EQ(walls.vertices[5].code, 3);
    EXPECT_EQ(walls.vertices[5].color, (engine::Rgba {1, 0, 0, 1}));
    EXPECT_EQ(Indices(walls), (std::vector<int32_t> {2, 3, 4, 3, 5, 4, 6, 7, 8, 7, 9, 8, 10, 11, 12, 11, 13, 12,
                                  14, 15, 16, 15, 17, 16}));
    for (size_t i = 2; i < 6; ++i)
        ExpectNear(walls.vertices[i].normal, {-1, 0, 0});
    // Every wall's normal points away from the quad's centre, and seen from that side its faces wind
    // clockwise, as the engine's front faces do.
    for (size_t t = 0; t < walls.triangles.size(); ++t) {
        const auto& v = walls.vertices[size_t(walls.triangles[t].idx0)];
        EXPECT_GT(engine::math::Dot(v.normal, v.pos - Vec3(0.5f, 0.5f, v.pos.z)), 0) << t;
        EXPECT_LT(engine::math::Dot(walls.GetTriangleNormal(int(t)), v.normal), 0) << t;
    }

    SimpleMesh closed = Tetrahedron();
    closed.FindEdgesFromTriangles(list);
    SimpleMesh none;
    closed.CreateExtrudedBorderEdges(list.edges, {0, 0, 1}, none);
    EXPECT_TRUE(none.vertices.empty());
    EXPECT_TRUE(none.triangles.empty());
}

} // namespace
