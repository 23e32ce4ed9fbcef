#include "globe/FingerTrail.h"

#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

using game::FingerTrail;
using engine::Vec3;

namespace {

constexpr float TimeOut = 2;

void Update(FingerTrail& trail, engine::Mesh& mesh, float dt = 0) { trail.UpdateMesh(mesh, dt, TimeOut, 10, 1, 8); }

} // namespace

TEST(FingerTrail, OnePointDrawsNothingAndTwoDrawOneQuadWithItsEndCap)
{
    FingerTrail trail;
    engine::Mesh mesh;
    trail.AddPoint(Vec3(0, 0, 0));
    ASSERT_EQ(trail.fingerPosHistory.size(), 2u); // the first point goes in twice
    trail.fingerPosHistory.pop_back();
    Update(trail, mesh);
    EXPECT_TRUE(mesh.AllTriangles().empty());

    trail.AddPoint(Vec3(10, 0, 0));
    Update(trail, mesh);
    EXPECT_EQ(mesh.VertexCount(), 6u);
    EXPECT_EQ(mesh.AllTriangles().size(), 12u);
    // Fresh points are full width (10): the end cap reaches half of it past the last point.
    EXPECT_NEAR(mesh.Positions()[4].x, 15, 1e-4f);
    EXPECT_NEAR(mesh.Positions()[4].y, -5, 1e-4f);
    EXPECT_EQ(mesh.Uvs()[0], engine::Vec2(0, 0));
    EXPECT_EQ(mesh.Uvs()[5], engine::Vec2(1, 1));
}

TEST(FingerTrail, OldPointsDropOutAndTheOldestDrawnFades)
{
    FingerTrail trail;
    engine::Mesh mesh;
    for (int i = 0; i < 6; ++i) {
        trail.AddPoint(Vec3(float(i), 0, 0));
        Update(trail, mesh, 0.5f); // points at 0, 0, 0.5, 1, 1.5, 2, 2.5
    }
    // At 3 s the points of time 0 and 0.5 are past the 2 s time-out, the one of time 1 is exactly 2 s old.
    Update(trail, mesh);
    EXPECT_EQ(trail.historyStart, 3);
    EXPECT_EQ(mesh.VertexCount(), 2u * 4 + 2);
    EXPECT_NEAR(mesh.Colors()[0].a, 0, 1e-2f);
    EXPECT_GT(mesh.Colors()[6].a, 0.7f);
    // A shorter ribbon after a longer one keeps its indices within its vertices.
    trail.timer = 10;
    trail.AddPoint(Vec3(9, 0, 0));
    Update(trail, mesh);
    EXPECT_EQ(mesh.VertexCount(), 6u);
}
