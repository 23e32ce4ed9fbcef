#include "globe/BezierSpline.h"
#include "globe/ContentEditing.h"
#include "globe/Shoreline.h"
#include "globe/ShorelinePoint.h"

#include "TestRuntime.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

#include <vector>

using namespace game;
using engine::Vec3;

namespace {

::testing::AssertionResult SamePoints(const std::vector<Vec3>& expected, const std::vector<Vec3>& actual)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << expected.size() << " points expected, got " << actual.size();
    for (size_t i = 0; i < expected.size(); ++i)
        if (glm::distance(expected[i], actual[i]) > 1e-4f)
            return ::testing::AssertionFailure() << "control point " << i << ": expected (" << expected[i].x << ", "
                                                 << expected[i].y << ", " << expected[i].z << "), got ("
                                                 << actual[i].x << ", " << actual[i].y << ", " << actual[i].z << ")";
    return ::testing::AssertionSuccess();
}

class ShorelineTest : public TestRuntime {
protected:
    ShorelineTest()
        : object(engine::SceneObject::Create("Shoreline")), spline(object.AddComponent<BezierSpline>()),
          shoreline(object.AddComponent<Shoreline>())
    {
    }
    ~ShorelineTest() override { ContentEditing::Reset(); }

    void AddPoints(const std::vector<Vec3>& points)
    {
        for (const Vec3& p : points) {
            auto& child = engine::SceneObject::Create("Point", &object.GetNode());
            child.GetNode().SetLocalPosition(p);
            child.AddComponent<ShorelinePoint>();
        }
    }

    engine::SceneObject& object;
    BezierSpline& spline;
    Shoreline& shoreline;
    const Vec3 p0 {0, 0, 0};
    const Vec3 p1 {6, 0, 0};
    const Vec3 p2 {6, 6, 0};
};

TEST_F(ShorelineTest, ThreePointsOpenAndLooped)
{
    AddPoints({p0, p1, p2});
    shoreline.RefreshPoints();
    const Vec3 t0 = (p1 - p0) / 6.0f, t1 = (p2 - p0) / 6.0f, t2 = (p2 - p1) / 6.0f;
    EXPECT_EQ(spline.CurveCount(), 2);
    EXPECT_TRUE(SamePoints({p0, p0 + t0, p1 - t1, p1, p1 + t1, p2 - t2, p2}, spline.points));

    shoreline.loop = true;
    shoreline.RefreshPoints();
    const Vec3 l0 = (p1 - p2) / 6.0f, l2 = (p0 - p1) / 6.0f;
    EXPECT_EQ(spline.CurveCount(), 3);
    EXPECT_TRUE(SamePoints({p0, p0 + l0, p1 - t1, p1, p1 + t1, p2 - l2, p2, p2 + l2, p0 - l0, p0}, spline.points));
    // The closing curve meets p0 with the tangent the first curve leaves it with.
    const Vec3 in = glm::normalize(spline.GetPoint(1) - spline.GetPoint(0.999f));
    const Vec3 out = glm::normalize(spline.GetPoint(0.001f) - spline.GetPoint(0));
    EXPECT_GT(glm::dot(in, out), 0.999f);
}

TEST_F(ShorelineTest, FewPointsKeepTheResetCurve)
{
    shoreline.RefreshPoints();
    EXPECT_TRUE(SamePoints({Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0), Vec3(4, 0, 0)}, spline.points));
    AddPoints({Vec3(5, 5, 5)});
    shoreline.RefreshPoints();
    EXPECT_TRUE(SamePoints({Vec3(5, 5, 5), Vec3(2, 0, 0), Vec3(3, 0, 0), Vec3(4, 0, 0)}, spline.points));
}

TEST_F(ShorelineTest, PathLengthPointsAndSamplesFollowTheRebuild)
{
    // Collinear points 6 apart: a straight path of length 12 along x, shifted by the object's node.
    object.GetNode().SetLocalPosition(Vec3(0, 10, 0));
    AddPoints({p0, p1, Vec3(12, 0, 0)});
    EXPECT_NEAR(spline.pathLength(), 3, 1e-3f) << "the reset curve";
    shoreline.stepsize = 5;
    shoreline.RefreshPoints();
    EXPECT_NEAR(shoreline.GetTotalLength(), 12, 1e-3f);
    EXPECT_EQ(spline.samplePoints.size(), 2u);
    EXPECT_LT(glm::distance(shoreline.GetPoint(0.5f), Vec3(6, 10, 0)), 1e-4f);
    EXPECT_LT(glm::distance(shoreline.GetPoint(1.5f), Vec3(12, 10, 0)), 1e-4f);

    auto& walker = engine::SceneObject::Create("Walker");
    shoreline.PlaceNode(walker.GetNode(), 0.25f, false, 0.25f);
    EXPECT_LT(glm::distance(walker.GetNode().Position(), shoreline.GetPoint(0.25f)), 1e-4f);
    EXPECT_GT(glm::dot(walker.GetNode().Forward(), Vec3(1, 0, 0)), 0.999f);
    EXPECT_GT(glm::dot(walker.GetNode().Up(), Vec3(0, 1, 0)), 0.999f) << "up away from the centre, square to the path";
}

TEST_F(ShorelineTest, EditingRebuildsAndPlayScrolls)
{
    auto mesh = std::make_shared<engine::Mesh>("strip");
    mesh->SetPositions({Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0)});
    mesh->SetUvs({engine::Vec2(0, 0), engine::Vec2(1, 0), engine::Vec2(0, 1)});
    mesh->SetTriangles({0, 1, 2});
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(mesh);
    AddPoints({p0, p1, p2});
    shoreline.uvScrollSpeed = 0.5f;

    Step(2, 0.1f);
    EXPECT_EQ(spline.CurveCount(), 1) << "play does not rebuild the path";
    const auto& uvs = renderer.SharedMesh()->Uvs();
    EXPECT_NEAR(uvs[1].x, 1.1f, 1e-5f);
    EXPECT_NEAR(uvs[2].y, 1, 1e-6f);
    EXPECT_EQ(mesh->Uvs()[1].x, 1) << "the shared mesh stays as loaded";

    ContentEditing::SetActive(true);
    Step();
    EXPECT_EQ(spline.CurveCount(), 2);
    EXPECT_NEAR(renderer.SharedMesh()->Uvs()[1].x, 1.1f, 1e-5f) << "editing does not scroll";

    object.SetActive(false);
    spline.Reset();
    Step();
    EXPECT_EQ(spline.CurveCount(), 1) << "a hidden shoreline does nothing";
}

} // namespace
