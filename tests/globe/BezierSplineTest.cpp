/*
 * Checks a path of joined cubic curves: editing its points, the modes that tie the two handles at
 * a joint, closing it into a loop, measuring it and sampling it. Points are stored in the node's
 * own space, four for the first curve and three for each further one, so points 0, 3 and 6 are
 * joints and those between are handles. Point queries take a parameter from 0 to 1 over the whole
 * path and answer in world space. Sampled queries read the tables SamplePoints fills and fall back
 * to the curve when those are empty.
 */
#include "TestRuntime.h"

#include "globe/BezierSpline.h"

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <limits>

using engine::LogLevel;
using engine::Vec3;
using game::BezierControlPointMode;
using game::BezierSpline;

namespace {

class Bezier : public TestRuntime {
protected:
    // The new component already holds one straight curve from (1, 0, 0) to (4, 0, 0) in the node's
    // space; the numbers expected below build on it.
    BezierSpline& Spline(Vec3 at = Vec3(0))
    {
        engine::SceneObject& object = engine::SceneObject::Create("Spline");
        object.GetNode().SetLocalPosition(at);
        return object.AddComponent<BezierSpline>();
    }

    static void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what = "")
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
    }
};

} // namespace

TEST_F(Bezier, ResetAndAddCurveMakeAStraightPathAlongX)
{
    BezierSpline& spline = Spline();
    EXPECT_EQ(spline.CurveCount(), 1);
    ExpectNear(spline.GetPoint(0.5f), {2.5f, 0, 0});
    // Goes on from the last point in steps of 1 along x. Modes are kept per joint, hence three for
    // seven points.
    spline.AddCurve();
    EXPECT_EQ(spline.points, (std::vector<Vec3> {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}}));
    EXPECT_EQ(spline.modes.size(), 3u);
    EXPECT_EQ(spline.CurveCount(), 2);
    // Parameters outside 0 to 1 are held at the ends of the path.
    ExpectNear(spline.GetPoint(1.5f), {7, 0, 0});
    ExpectNear(spline.GetPoint(-1), {1, 0, 0});
    ExpectNear(spline.GetDirection(0.3f), {1, 0, 0});
    EXPECT_NEAR(spline.pathLength(), 6, 1e-3);
    // From 0.25 to 0.75 is half of the 6 units; a range given backwards measures 0.
    EXPECT_NEAR(spline.GetLengthFromPointToPoint(0.25f, 0.75f), 3, 2e-3);
    EXPECT_EQ(spline.GetLengthFromPointToPoint(0.75f, 0.25f), 0);
    // The closest place to x 4.3 is (4.3 - 1) / 6 = 0.55 along the path. With 1.5 as the second
    // argument, past the end of the path, the answer is 0.
    EXPECT_NEAR(spline.GetPointAtPosition({4.3f, 1, 0}, 0), 0.55f, 1e-3);
    EXPECT_EQ(spline.GetPointAtPosition({4.3f, 1, 0}, 1.5f), 0);
}

TEST_F(Bezier, NodeCarriesPointsAndVelocities)
{
    BezierSpline& spline = Spline({0, 10, 0});
    // Points 1 apart give a cubic a velocity of 3 along x, which the scale doubles to 6. The
    // direction has unit length, so the scale does not show in it.
    spline.GetNode().SetLocalScale({2, 2, 2});
    ExpectNear(spline.GetPoint(0), {2, 10, 0});
    // Rotated and scaled, not moved.
    ExpectNear(spline.GetVelocity(0.5f), {6, 0, 0});
    ExpectNear(spline.GetDirection(0.5f), {1, 0, 0});
}

TEST_F(Bezier, JointModesHoldTheHandles)
{
    struct Case {
        BezierControlPointMode mode;
        Vec3 otherHandle;
    };
    // Setting a mode through the joint keeps point 2 and adjusts point 4. Mirrored copies the
    // length 1 of point 2 to the other side; Aligned takes only the opposite direction and keeps
    // point 4's own length of 3; Free leaves it alone.
    const Case cases[] = {{BezierControlPointMode::Mirrored, {1, 0, 0}}, {BezierControlPointMode::Aligned, {3, 0, 0}},
        {BezierControlPointMode::Free, {0, 3, 0}}};
    for (const Case& c : cases) {
        BezierSpline& spline = Spline();
        spline.AddCurve();
        spline.points[2] = {-1, 0, 0};
        spline.points[3] = {0, 0, 0};
        spline.points[4] = {0, 3, 0};
        spline.SetControlPointMode(3, c.mode);
        ExpectNear(spline.points[4], c.otherHandle, "mode " + std::to_string(int(c.mode)));
        EXPECT_EQ(spline.points[2], Vec3(-1, 0, 0));
        EXPECT_EQ(spline.GetControlPointMode(4), c.mode);
    }
    // Moving a joint carries both handles; the adjusted handle then follows the one that was set.
    BezierSpline& spline = Spline();
    spline.AddCurve();
    spline.SetControlPointMode(3, BezierControlPointMode::Mirrored);
    // The joint moves up by 2 from (4, 0, 0), and so do its handles at x 3 and 5.
    spline.SetControlPoint(3, {4, 2, 0});
    EXPECT_EQ(spline.points[2], Vec3(3, 2, 0));
    EXPECT_EQ(spline.points[4], Vec3(5, 2, 0));
    spline.SetControlPoint(4, {4, 5, 0});
    // Mirrored about the joint: 2 * (4, 2, 0) - (4, 5, 0) = (4, -1, 0).
    EXPECT_EQ(spline.points[2], Vec3(4, -1, 0));
    // The ends of an open path are never enforced.
    spline.SetControlPointMode(0, BezierControlPointMode::Mirrored);
    spline.SetControlPoint(1, {9, 9, 9});
    EXPECT_EQ(spline.points[0], Vec3(1, 0, 0));
}

TEST_F(Bezier, LoopClosesThePathAndKeepsItClosed)
{
    BezierSpline& spline = Spline();
    spline.AddCurve();
    spline.SetControlPointMode(0, BezierControlPointMode::Mirrored);
    // The last point, 6, takes the place and mode of point 0, so point 5 becomes the handle before
    // the shared joint and point 1 the one after it.
    spline.SetLoop(true);
    EXPECT_EQ(spline.points.back(), spline.points.front());
    EXPECT_EQ(spline.modes.back(), BezierControlPointMode::Mirrored);
    // The first joint's handles straddle it like any other joint's.
    EXPECT_EQ(spline.points[1] - spline.points[0], spline.points[0] - spline.points[5]);
    spline.SetControlPoint(0, {0, 1, 0});
    EXPECT_EQ(spline.points.back(), Vec3(0, 1, 0));
    // Adding or removing three points changes which point is last, so the loop has to be closed
    // again each time.
    spline.AddCurve();
    EXPECT_EQ(spline.points.size(), 10u);
    EXPECT_EQ(spline.points.back(), spline.points.front());
    spline.RemoveCurve();
    EXPECT_EQ(spline.points.size(), 7u);
    EXPECT_EQ(spline.points.back(), spline.points.front());
}

TEST_F(Bezier, SamplesAnswerSampledQueriesAndWrapForAnyParameter)
{
    BezierSpline& spline = Spline();
    // A path of length 3 sampled every 0.3 gives ten samples, and t * 10 picks the place: 0.95
    // stays on the last one, 1 wraps to the first, 0.15 lies halfway between samples 1 and 2.
    // Directions are not blended, so 0.42 gives entry 4.
    spline.SamplePoints(0.3f);
    ASSERT_EQ(spline.samplePoints.size(), 10u);
    EXPECT_EQ(spline.GetPoint(0.95f, true), spline.samplePoints[9]);
    EXPECT_EQ(spline.GetPoint(1, true), spline.samplePoints[0]);
    ExpectNear(spline.GetPoint(0.15f, true), (spline.samplePoints[1] + spline.samplePoints[2]) * 0.5f);
    EXPECT_EQ(spline.GetDirection(0.42f, true), spline.sampleDirections[4]);
    for (const float t : {-0.35f, -7.0f, 1.25f, 42.0f, std::numeric_limits<float>::infinity(),
             std::numeric_limits<float>::quiet_NaN()}) {
        const Vec3 p = spline.GetPoint(t, true);
        // Written as two comparisons that must hold, so a NaN coordinate fails as well.
        EXPECT_TRUE(p.x >= 1 && p.x <= 4) << t;
    }

    // A spacing longer than the path clears the earlier samples, and the sampled query then
    // answers from the curve.
    spline.SamplePoints(5);
    EXPECT_TRUE(spline.samplePoints.empty());
    EXPECT_TRUE(spline.sampleDirections.empty());
    ExpectNear(spline.GetPoint(0.5f, true), {2.5f, 0, 0});

    for (const float spacing : {0.0f, -1.0f}) {
        engine::Log::Capture log;
        spline.SamplePoints(spacing);
        EXPECT_TRUE(spline.samplePoints.empty());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
}

TEST_F(Bezier, WithoutACurveQueriesGiveTheOnePoint)
{
    BezierSpline& spline = Spline({0, 1, 0});
    // One point is the smallest path: no curve, no length, and a zero direction instead of a
    // division by zero speed. Removing again changes nothing, and AddCurve can build on the point
    // that is left.
    spline.RemoveCurve();
    ASSERT_EQ(spline.points, (std::vector<Vec3> {{1, 0, 0}}));
    EXPECT_EQ(spline.CurveCount(), 0);
    spline.RemoveCurve();
    EXPECT_EQ(spline.points.size(), 1u);
    ExpectNear(spline.GetPoint(0.5f), {1, 1, 0});
    EXPECT_EQ(spline.GetVelocity(0.5f), Vec3(0));
    EXPECT_EQ(spline.GetDirection(0.5f), Vec3(0));
    EXPECT_EQ(spline.pathLength(), 0);
    spline.SamplePoints(0.1f);
    EXPECT_TRUE(spline.samplePoints.empty());
    spline.SetLoop(true);
    spline.SetControlPointMode(0, BezierControlPointMode::Mirrored);
    EXPECT_EQ(spline.points.size(), 1u);
    spline.AddCurve();
    EXPECT_EQ(spline.CurveCount(), 1);
}

// The handles end a little over a third of the way to the neighbouring joints, wherever the node is.
TEST_F(Bezier, RelaxingResetsTheHandlesAroundEachInnerJoint)
{
    for (const Vec3 at : {Vec3(0), Vec3(5, 0, 0)}) {
        BezierSpline& spline = Spline(at);
        spline.GetNode().SetLocalScale(at == Vec3(0) ? Vec3(1) : Vec3(2));
        spline.points.clear();
        for (int i = 0; i < 10; ++i)
            spline.points.push_back({float(i), 0, 0});
        // The points were written directly, so the modes have to be sized to match by hand: ten
        // points have four joints.
        spline.modes.assign(4, BezierControlPointMode::Free);
        engine::Log::Capture log;
        spline.RelaxSplineToEvenLengthPointDistances();
        // The length is measured in world space, so a scale of 2 turns 9 into 18 and the spacing
        // 4.5 into 9, while the stored points come out the same.
        EXPECT_TRUE(log.Contains(at == Vec3(0) ? "relax spline Spline of len 9 with spacing: 4.5"
                                               : "relax spline Spline of len 18 with spacing: 9"));
        // Only the handles of joints 3 and 6 move, to 1.02 on either side; points 1 and 8 belong
        // to the ends and stay.
        const float expected[] = {0, 1, 1.98f, 3, 4.02f, 4.98f, 6, 7.02f, 8, 9};
        for (size_t i = 0; i < 10; ++i)
            EXPECT_NEAR(spline.points[i].x, expected[i], 2e-3) << i << " at " << at.x;
    }
}
