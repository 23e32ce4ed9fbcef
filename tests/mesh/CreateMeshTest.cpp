#include "MeshFixture.h"

#include "mesh/CreateMesh.h"

#include <cmath>
#include <numbers>

using engine::Vec2;
using engine::Vec3;

using CreateMeshTest = MeshTest;

TEST_F(CreateMeshTest, TheHorizonRingIsAClosedBandBetweenItsRadii)
{
    engine::Mesh mesh;
    game::CreateMesh::CreateRing(mesh, 6, 7, 48, 1);

    ASSERT_EQ(mesh.VertexCount(), 98u);
    ASSERT_EQ(mesh.AllTriangles().size(), 96u * 3);
    for (size_t j = 0; j <= 48; ++j) {
        const Vec3 inner = mesh.Positions()[2 * j];
        const Vec3 outer = mesh.Positions()[2 * j + 1];
        EXPECT_NEAR(engine::math::Length(inner), 6, 1e-4f) << j;
        EXPECT_NEAR(engine::math::Length(outer), 7, 1e-4f) << j;
        EXPECT_EQ(inner.z, 0);
        ExpectNear(mesh.Normals()[2 * j], inner / 6.0f);
        EXPECT_EQ(mesh.Uvs()[2 * j], Vec2(float(j), 0));
        EXPECT_EQ(mesh.Uvs()[2 * j + 1], Vec2(float(j), 1));
        EXPECT_EQ(mesh.Colors()[2 * j], (engine::Rgba {0, 1, 0, 1}));
    }
    // The last spoke closes on the first.
    ExpectNear(mesh.Positions()[96], mesh.Positions()[0], 1e-3f);

    // Every face winds the same way (cross products along +z) and together they cover the band: the
    // area of a 48-sided annulus.
    const auto& p = mesh.Positions();
    const auto& idx = mesh.AllTriangles();
    float area = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        const Vec3 n = engine::math::Cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
        EXPECT_GT(n.z, 0) << i / 3;
        area += engine::math::Length(n) / 2;
    }
    const float polygonAnnulus = 0.5f * 48 * std::sin(2 * std::numbers::pi_v<float> / 48) * (49 - 36);
    EXPECT_NEAR(area, polygonAnnulus, 0.01f);
}

TEST_F(CreateMeshTest, ATextureDivisorStretchesTheTextureAlongTheRing)
{
    engine::Mesh mesh;
    game::CreateMesh::CreateRing(mesh, 1, 2, 4, 4);
    ASSERT_EQ(mesh.VertexCount(), 10u);
    EXPECT_EQ(mesh.Uvs()[2], Vec2(0.25f, 0));
    EXPECT_EQ(mesh.Uvs()[9], Vec2(1, 1));
}

TEST_F(CreateMeshTest, ARingWithoutSegmentsOrTextureDivisorIsRefused)
{
    struct Case {
        int segments;
        int uvSegments;
    };
    for (const Case c : {Case {0, 1}, Case {-3, 1}, Case {40000, 1}, Case {8, 0}}) {
        engine::Mesh mesh;
        mesh.SetPositions({{1, 2, 3}});
        engine::Log::Capture log;
        game::CreateMesh::CreateRing(mesh, 6, 7, c.segments, c.uvSegments);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.segments << " " << c.uvSegments;
        ASSERT_EQ(mesh.VertexCount(), 1u);
        EXPECT_EQ(mesh.Positions()[0], Vec3(1, 2, 3));
    }
}

TEST_F(CreateMeshTest, PartMeshesAreProjectedOntoTheGlobeOrRefusedWhenTooLarge)
{
    game::SimpleMesh record;
    record.vertices = {At({7, 7, 7})};
    game::SimpleMesh part;
    // Longitude 90 east at the equator lies on +x; the north pole on +y; z is the height.
    part.vertices = {At({90, 0, 0.5f}), At({0, 90, 0}), At({0, 0, 0})};
    part.triangles = {Tri(0, 1, 2)};
    EXPECT_TRUE(game::CreateMesh::AppendPartMesh(record, part, 3, 1, true, 6));
    ASSERT_EQ(record.vertices.size(), 4u);
    ExpectNear(record.vertices[1].pos, {6.5f, 0, 0});
    ExpectNear(record.vertices[1].normal, {1, 0, 0});
    ExpectNear(record.vertices[2].pos, {0, 6, 0});
    ExpectNear(record.vertices[3].pos, {0, 0, -6});
    EXPECT_EQ(Indices(record), (std::vector<int32_t> {1, 2, 3}));

    game::SimpleMesh flat;
    part.vertices = {At({90, 0, 0.5f})};
    EXPECT_TRUE(game::CreateMesh::AppendPartMesh(flat, part, 3, 1, false, 6));
    EXPECT_EQ(flat.vertices[0].pos, Vec3(90, 0, 0.5f));

    for (const size_t count : {game::CreateMesh::MaxPartVertices, game::CreateMesh::MaxPartVertices + 1}) {
        game::SimpleMesh huge;
        huge.vertices.resize(count);
        game::SimpleMesh target;
        engine::Log::Capture log;
        const bool refused = count > game::CreateMesh::MaxPartVertices;
        EXPECT_EQ(game::CreateMesh::AppendPartMesh(target, huge, 12, 4, false, 6), !refused) << count;
        EXPECT_EQ(target.vertices.size(), refused ? 0 : count);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), refused ? 1 : 0);
        if (refused) {
            EXPECT_TRUE(log.Contains("part 4 of record 12")) << log.Lines().front().text;
        }
    }
}
