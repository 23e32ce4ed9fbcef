/*
 * Drives cameras through point conversions, matrices, culling, render order and target textures,
 * mostly on a screen of 1280 x 720 pixels. Cameras come from the fixture's Make, and the tests
 * that loop over poses or cases destroy theirs and step a frame before the next round, so that
 * cameras from an earlier round cannot count in it. Positions are built from the node's own right,
 * up and forward axes, which keeps the expected screen values the same for every pose. Main
 * camera, UI camera and screen size are shared by the whole process, so the fixture resets them
 * after each test.
 */
#include "TestRuntime.h"

#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

#include <cmath>

using namespace engine;

namespace {

void ExpectNear(Vec3 expected, Vec3 actual, float tolerance = 1e-3f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Takes away the part of p - origin that runs along the ray and measures what is left, which needs
// a direction of unit length. From the origin along +z, the point (3, 4, 10) leaves (3, 4, 0), so
// the distance is 5. The line counts as endless both ways, so a point behind the origin can also
// give 0; callers check the side themselves.
float DistanceToRay(const Ray& ray, Vec3 p)
{
    const Vec3 along = ray.direction * glm::dot(p - ray.origin, ray.direction);
    return math::Length(p - ray.origin - along);
}

class CameraFixture : public TestRuntime {
protected:
    // One test leaves the screen at 800 x 600 while others count on 1280 x 720, so the shared
    // state is reset after each test.
    ~CameraFixture() override
    {
        Camera::Reset();
        Device::Reset();
    }

    // The scene object owns the camera, so the reference holds only until that object is
    // destroyed. Angles are in degrees: (0, 90, 0) looks along +x.
    Camera& Make(const std::string& name, Vec3 position = Vec3(0), Vec3 euler = Vec3(0))
    {
        SceneObject& object = SceneObject::Create(name);
        object.GetNode().SetPosition(position);
        object.GetNode().SetEulerAngles(euler);
        return object.AddComponent<Camera>();
    }
};

struct Pose {
    Vec3 position;
    Vec3 euler;
    bool orthographic;
};

// The first pose is the plain view along +z, where world and camera axes agree. The others add an
// offset and mixed angles, one of them a pitch of 90 degrees, so an axis mixed up in a conversion
// shows. The last two repeat the idea for the orthographic projection.
const Pose Poses[] = {
    {{0, 0, 0}, {0, 0, 0}, false},
    {{3, -2, 7}, {20, 130, 0}, false},
    {{0, 12, 0}, {90, 0, 15}, false},
    {{0, 0, 0}, {0, 0, 0}, true},
    {{-5, 1, 2}, {-35, 60, 10}, true},
};

TEST_F(CameraFixture, PointStraightAheadIsTheScreenCentre)
{
    for (const Pose& pose : Poses) {
        Camera& camera = Make("Eye", pose.position, pose.euler);
        camera.SetOrthographic(pose.orthographic);
        const Vec3 ahead = pose.position + camera.GetNode().Forward() * 25.0f;
        // The z of a screen point is the depth in world units along the view, not a 0 to 1 value,
        // so 25 comes back unchanged from both conversions.
        ExpectNear(Vec3(640, 360, 25), camera.WorldToScreenPoint(ahead));
        ExpectNear(Vec3(0.5f, 0.5f, 25), camera.WorldToViewportPoint(ahead));
        // The step lets the destroy take effect before the next pose makes another "Eye".
        SceneObject::Destroy(camera.Object());
        Step();
    }
}

TEST_F(CameraFixture, ScreenRightAndUpAreTheCameraRightAndUp)
{
    Camera& camera = Make("Eye", Vec3(1, 2, 3), Vec3(0, 90, 0)); // looking along +x
    const Node& node = camera.GetNode();
    const Vec3 ahead = node.Position() + node.Forward() * 10.0f;
    // One unit to the side at depth 10 is enough to tell the direction; the other coordinate must
    // stay on the centre line, which would fail if the camera's axes were swapped or tilted.
    const Vec3 right = camera.WorldToScreenPoint(ahead + node.Right());
    const Vec3 up = camera.WorldToScreenPoint(ahead + node.Up());
    EXPECT_GT(right.x, 640);
    EXPECT_NEAR(360, right.y, 1e-3f);
    // Screen y grows upward from the bottom edge, so a point above the centre has the larger y.
    EXPECT_GT(up.y, 360);
    EXPECT_NEAR(640, up.x, 1e-3f);
    // A point behind the camera has a negative depth.
    EXPECT_LT(camera.WorldToScreenPoint(node.Position() - node.Forward()).z, 0);
}

TEST_F(CameraFixture, ProjectionsRoundTrip)
{
    // Offsets along the camera's right, up and forward axes. The last depth, 0.6, has to lie
    // beyond the default near clip, because the ray starts there and the point must still be ahead
    // of it.
    const Vec3 offsets[] = {{0, 0, 5}, {1.5f, -0.7f, 8}, {-3, 2, 30}, {0.2f, 0.1f, 0.6f}};
    for (const Pose& pose : Poses) {
        Camera& camera = Make("Eye", pose.position, pose.euler);
        camera.SetOrthographic(pose.orthographic);
        const Node& node = camera.GetNode();
        for (const Vec3& o : offsets) {
            const Vec3 world = node.Position() + node.Right() * o.x + node.Up() * o.y + node.Forward() * o.z;
            const Vec3 screen = camera.WorldToScreenPoint(world);
            EXPECT_NEAR(o.z, screen.z, 1e-3f);
            ExpectNear(world, camera.ScreenToWorldPoint(screen));

            // The ray through the screen point passes through the world point, ahead of its origin.
            const Ray ray = camera.ScreenPointToRay(screen);
            EXPECT_NEAR(0, DistanceToRay(ray, world), 1e-3f);
            EXPECT_GT(glm::dot(world - ray.origin, ray.direction), 0);
            // The ray starts on the near plane, not at the camera. Only the depth along the view
            // is compared, since off the centre of a perspective view the start is farther from
            // the camera than the near distance.
            EXPECT_NEAR(camera.NearClip(), glm::dot(ray.origin - node.Position(), node.Forward()), 1e-4f);

            // And back: a screen point at a depth lands on that screen point.
            const Vec3 pick(100 + o.x * 50, 600 - o.y * 50, o.z);
            // The tolerance is in pixels here, so it is wider than the one for world units.
            ExpectNear(pick, camera.WorldToScreenPoint(camera.ScreenToWorldPoint(pick)), 2e-2f);
        }
        SceneObject::Destroy(camera.Object());
        Step();
    }
}

TEST_F(CameraFixture, EdgesOfTheViewMeetTheEdgesOfTheScreen)
{
    Camera& camera = Make("Eye");
    const float aspect = 1280.0f / 720.0f;
    EXPECT_FLOAT_EQ(aspect, camera.Aspect());

    // Perspective: the top edge is half the vertical field of view up, and the view widens with depth.
    camera.SetFieldOfView(60);
    // Half of 60 degrees. The tangent is about 0.577, so at depth 10 the top edge is 5.77 up, and
    // at depth 4 the bottom right corner is at about (4.11, -2.31).
    const float t = std::tan(math::Radians(30));
    ExpectNear(Vec3(640, 720, 10), camera.WorldToScreenPoint(Vec3(0, 10 * t, 10)));
    ExpectNear(Vec3(1280, 0, 4), camera.WorldToScreenPoint(Vec3(4 * t * aspect, -4 * t, 4)));

    // Orthographic: the size is half the height whatever the depth.
    camera.SetOrthographic(true);
    // Half the height is 5, so half the width is 5 x 1.778, about 8.89, at depth 3 and at depth 90
    // alike.
    camera.SetOrthographicSize(5);
    ExpectNear(Vec3(1280, 720, 3), camera.WorldToScreenPoint(Vec3(5 * aspect, 5, 3)));
    ExpectNear(Vec3(1280, 720, 90), camera.WorldToScreenPoint(Vec3(5 * aspect, 5, 90)));
    // Pixel (0, 0) is the bottom left corner. Orthographic rays are parallel, so the position on
    // the screen moves the origin and leaves the direction straight ahead.
    const Ray ray = camera.ScreenPointToRay(Vec2(0, 0));
    ExpectNear(Vec3(0, 0, 1), ray.direction);
    ExpectNear(Vec3(-5 * aspect, -5, camera.NearClip()), ray.origin);
}

TEST_F(CameraFixture, ViewportAndTargetSetThePixelRectangle)
{
    Camera& camera = Make("Eye");
    // A centred strip of half the screen's width: its own aspect, the screen centre still in the middle.
    camera.SetViewport({0.25f, 0, 0.5f, 1});
    // The viewport is given in fractions of the screen: 0.25 x 1280 is 320 and 0.5 x 1280 is 640.
    const Camera::Rect r = camera.PixelRect();
    EXPECT_FLOAT_EQ(320, r.x);
    EXPECT_FLOAT_EQ(640, r.width);
    EXPECT_FLOAT_EQ(640.0f / 720.0f, camera.Aspect());
    ExpectNear(Vec3(640, 360, 7), camera.WorldToScreenPoint(Vec3(0, 0, 7)));
    // Viewport coordinates count from the camera's own rectangle, so its corner lands at x 320
    // rather than at the screen's edge.
    ExpectNear(Vec3(320, 0, 1), camera.ViewportToScreenPoint(Vec3(0, 0, 1)));

    // The pixel rectangle follows the new size with no call to the camera: half of 800 by 600
    // gives 400 by 600.
    Device::SetScreenSize(Vec2(800, 600));
    EXPECT_FLOAT_EQ(400.0f / 600.0f, camera.Aspect());
    // With a target the texture's size takes the place of the screen's: 256 / 128 is 2, and the
    // centre is (128, 64).
    camera.SetTargetTexture(std::make_shared<RenderTexture>(256, 128));
    camera.SetViewport({0, 0, 1, 1});
    EXPECT_FLOAT_EQ(2, camera.Aspect());
    ExpectNear(Vec3(128, 64, 3), camera.WorldToScreenPoint(Vec3(0, 0, 3)));
}

TEST_F(CameraFixture, MatricesAgreeWithThePointConversions)
{
    for (const Pose& pose : Poses) {
        Camera& camera = Make("Eye", pose.position, pose.euler);
        camera.SetOrthographic(pose.orthographic);
        // The near and far distances are also the first and last depths tried below. Both are
        // exact as floats, so the == tests on depth pick out the two ends.
        camera.SetNearClip(0.5f);
        camera.SetFarClip(40);
        const Node& node = camera.GetNode();
        const Mat4 clip = camera.ProjectionMatrix() * camera.ViewMatrix();
        for (const float depth : {0.5f, 12.0f, 40.0f}) {
            const Vec3 world = node.Position() + node.Forward() * depth + node.Right() * 0.3f - node.Up() * 0.2f;
            const Vec4 c = clip * Vec4(world, 1);
            // Dividing by w gives coordinates from -1 to 1, depth included: -1 on the near plane
            // and 1 on the far one. A viewport value v from 0 to 1 matches v * 2 - 1, so 0.5
            // becomes 0.
            const Vec3 ndc = Vec3(c) / c.w;
            const Vec3 viewportPoint = camera.WorldToViewportPoint(world);
            EXPECT_NEAR(viewportPoint.x * 2 - 1, ndc.x, 1e-4f);
            EXPECT_NEAR(viewportPoint.y * 2 - 1, ndc.y, 1e-4f);
            if (depth == 0.5f) {
                EXPECT_NEAR(-1, ndc.z, 1e-4f);
            }
            if (depth == 40.0f) {
                EXPECT_NEAR(1, ndc.z, 1e-4f);
            }
        }
        // The camera's own origin, carried to the world, must be the node's position.
        ExpectNear(node.Position(), Vec3(camera.CameraToWorldMatrix() * Vec4(0, 0, 0, 1)));
        SceneObject::Destroy(camera.Object());
        Step();
    }
}

TEST_F(CameraFixture, BoundsOutsideTheViewAreCulled)
{
    Camera& camera = Make("Eye");
    camera.SetNearClip(1);
    camera.SetFarClip(100);
    struct Case {
        const char* what;
        Bounds box;
        bool visible;
    };
    // About 50 x 0.577 x 1.778, or 51.3. The field of view is left at its default, which the cases
    // need to be 60 degrees.
    const float edge = 50 * std::tan(math::Radians(30)) * 1280.0f / 720.0f; // half width at depth 50
    // The second vector is the full size, so (2, 2, 2) reaches one unit each way. Centred at depth
    // 103 the nearest face is at 102, past the far clip of 100; centred at 100 the box spans 99 to
    // 101 and counts as visible, because part of it is enough.
    const Case cases[] = {
        {"ahead", Bounds({0, 0, 50}, {2, 2, 2}), true},
        {"behind", Bounds({0, 0, -5}, {2, 2, 2}), false},
        {"beyond far", Bounds({0, 0, 103}, {2, 2, 2}), false},
        {"straddling far", Bounds({0, 0, 100}, {2, 2, 2}), true},
        {"inside near", Bounds({0, 0, 0.4f}, {0.2f, 0.2f, 0.2f}), false},
        {"left of view", Bounds({-edge - 3, 0, 50}, {2, 2, 2}), false}, // the view widens by ~1 over the box's depth
        {"straddling left", Bounds({-edge, 0, 50}, {2, 2, 2}), true},
        {"above view", Bounds({0, 40, 50}, {2, 2, 2}), false},
        {"around the camera", Bounds({0, 0, 0}, {500, 500, 500}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.visible, camera.IsVisible(c.box)) << c.what;

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5);
    // The view reaches 5 up: a box from 3.5 to 5.5 crosses that edge, while the next one, from 6
    // to 8, lies outside it.
    EXPECT_TRUE(camera.IsVisible(Bounds({0, 4.5f, 50}, {2, 2, 2})));
    EXPECT_FALSE(camera.IsVisible(Bounds({0, 7, 50}, {2, 2, 2})));
    EXPECT_TRUE(camera.IsVisible(Bounds({9, 0, 50}, {2, 2, 2}))); // within 5 x aspect
}

TEST_F(CameraFixture, MainCameraIsTaggedOrSetAndGoesWithItsObject)
{
    EXPECT_FALSE(Camera::Main());
    Camera& plain = Make("Plain");
    // Being the only camera is not enough to be the main one.
    EXPECT_FALSE(Camera::Main());
    Camera& tagged = Make("Tagged");
    tagged.Object().SetTag("MainCamera");
    EXPECT_EQ(&tagged, Camera::Main());
    // The tag is looked up among enabled cameras, so switching the component off takes it out and
    // switching it on brings it back.
    tagged.SetEnabled(false);
    EXPECT_FALSE(Camera::Main());
    tagged.SetEnabled(true);

    // A camera set by hand wins over the tagged one. When its object is destroyed the choice falls
    // back to the tag, so no pointer to the dead camera is kept.
    Camera::SetMain(&plain);
    EXPECT_EQ(&plain, Camera::Main());
    SceneObject::Destroy(plain.Object());
    Step();
    EXPECT_EQ(&tagged, Camera::Main());

    Camera::SetUi(&tagged);
    EXPECT_EQ(&tagged, Camera::Ui());
    SceneObject::Destroy(tagged.Object());
    Step();
    EXPECT_FALSE(Camera::Ui());
    EXPECT_FALSE(Camera::Main());
}

TEST_F(CameraFixture, CamerasRenderInDepthOrderAfterTheirPreRenderCalls)
{
    std::vector<std::string> calls;
    Camera& ui = Make("Ui");
    ui.SetDepth(10);
    Camera& world = Make("World");
    world.SetDepth(-1);
    Camera& overlay = Make("Overlay");
    overlay.SetDepth(10);
    // Lower depth comes first. "Ui" and "Overlay" share depth 10 and keep the order in which they
    // were made.
    EXPECT_EQ((std::vector<Camera*> {&world, &ui, &overlay}), Camera::AllCameras());

    for (Camera* c : {&ui, &world, &overlay})
        c->AddPreRender([&calls](Camera& camera) { calls.push_back(camera.Object().Name()); });
    Camera::RenderAll();
    EXPECT_EQ((std::vector<std::string> {"World", "Ui", "Overlay"}), calls);

    // A call owned by a component stops with it; a removed call stops at once.
    calls.clear();
    // The helper's camera serves only as the owner that the call is tied to.
    SceneObject& helper = SceneObject::Create("Helper");
    Camera& helperCamera = helper.AddComponent<Camera>();
    world.AddPreRender(helperCamera, [&calls](Camera&) { calls.push_back("owned"); });
    const auto id = world.AddPreRender([&calls](Camera&) { calls.push_back("removed"); });
    world.RemovePreRender(id);
    world.Render();
    EXPECT_EQ((std::vector<std::string> {"World", "owned"}), calls);
    SceneObject::Destroy(helper);
    Step();
    // The step renders a frame too and runs the pre-render calls, so the list is emptied again
    // before the render that is checked.
    calls.clear();
    world.Render();
    EXPECT_EQ((std::vector<std::string> {"World"}), calls);
    // The RenderAll above, two calls of Render and the frame drawn by the step make 4.
    EXPECT_EQ(4, world.RenderCount()) << "three on demand, one in the frame";

    // A hidden camera is left out of the frame's renders but can still render on demand.
    overlay.Object().SetActive(false);
    calls.clear();
    Camera::RenderAll();
    EXPECT_EQ((std::vector<std::string> {"World", "Ui"}), calls);
    overlay.Render();
    // The first RenderAll, the step's frame and the call just made; the RenderAll while it was
    // hidden adds nothing.
    EXPECT_EQ(3, overlay.RenderCount()) << "two on demand, one in the frame";
}

TEST_F(CameraFixture, OnlyALaterClearOfTheWholeScreenCoversACamera)
{
    struct Case {
        const char* name;
        Camera::ClearFlags clear;
        Camera::Rect viewport;
        bool target;
        float depth;
        bool clears;
        bool covers;
    };
    const Camera::Rect whole {0, 0, 1, 1};
    // "clears" asks whether the camera wipes the whole screen by itself, and "covers" whether it
    // also does so after the scene camera at depth 0. Only the last row tells them apart: at depth
    // -10 it clears the screen, but before the scene is drawn.
    const Case cases[] = {
        {"a solid colour over everything", Camera::ClearFlags::SolidColor, whole, false, 10, true, true},
        {"a sky over everything", Camera::ClearFlags::Skybox, whole, false, 10, true, true},
        {"a viewport beyond the screen", Camera::ClearFlags::SolidColor, {-0.5f, -0.5f, 2, 2}, false, 10, true, true},
        {"the same depth, shown later", Camera::ClearFlags::SolidColor, whole, false, 0, true, true},
        {"depth only", Camera::ClearFlags::Depth, whole, false, 10, false, false},
        {"no clear", Camera::ClearFlags::Nothing, whole, false, 10, false, false},
        {"half the screen", Camera::ClearFlags::SolidColor, {0, 0, 0.5f, 1}, false, 10, false, false},
        {"into a texture", Camera::ClearFlags::SolidColor, whole, true, 10, false, false},
        {"drawn before it", Camera::ClearFlags::SolidColor, whole, false, -10, true, false},
    };
    for (const Case& c : cases) {
        Camera& scene = Make("Scene");
        // The scene camera must not clear the screen itself, or it would cover the "drawn before
        // it" camera, which is expected to stay uncovered in every row.
        scene.SetClearFlags(Camera::ClearFlags::Depth);
        Camera& probe = Make("Probe");
        probe.SetTargetTexture(std::make_shared<RenderTexture>(8, 8));
        Camera& cover = Make("Cover");
        cover.SetClearFlags(c.clear);
        cover.SetViewport(c.viewport);
        cover.SetDepth(c.depth);
        if (c.target)
            cover.SetTargetTexture(std::make_shared<RenderTexture>(8, 8));
        EXPECT_EQ(c.clears, cover.ClearsScreen()) << c.name;
        EXPECT_EQ(c.covers, scene.Covered()) << c.name;
        EXPECT_FALSE(cover.Covered()) << c.name;
        EXPECT_FALSE(probe.Covered()) << c.name << ": a texture's camera draws whatever the screen shows";
        // A hidden camera covers nothing.
        cover.Object().SetActive(false);
        EXPECT_FALSE(scene.Covered()) << c.name;
        for (Camera* camera : {&scene, &probe, &cover})
            SceneObject::Destroy(camera->Object());
        Step();
    }
}

TEST_F(CameraFixture, CoveredCamerasAreReadiedInTheOneRenderAskedFor)
{
    Camera& camera = Make("Scene");
    std::vector<bool> readying;
    camera.AddPreRender([&readying](Camera&) { readying.push_back(Camera::ReadyingCovered()); });
    Camera::RenderAll();
    // Asks for one render only: the next RenderAll runs with the flag up and the one after it
    // without, which gives false, true, false.
    Camera::ReadyCovered();
    EXPECT_FALSE(Camera::ReadyingCovered()) << "only while the cameras render";
    Camera::RenderAll();
    Camera::RenderAll();
    EXPECT_EQ((std::vector<bool> {false, true, false}), readying);
}

} // namespace

TEST_F(CameraFixture, TargetTexturesBeyondTheBoundAreRefused)
{
    Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine");
    Log::Capture capture;
    SceneObject* cameras = Resources::Instantiate("hostile/HugeTargets");
    ASSERT_NE(cameras, nullptr);
    for (const char* name : {"Large", "Largest", "Wrapping"}) {
        // A refused texture costs only that field: the object and its camera are still built, and
        // the target stays null.
        const Camera* camera = cameras->GetNode().Find(name)->Object().GetComponent<Camera>();
        ASSERT_NE(camera, nullptr) << name;
        EXPECT_EQ(camera->TargetTexture(), nullptr) << name;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, std::string("hostile/HugeTargets: /Cameras/") + name + " [Camera]: field 'targetTexture'"))
            << name;
    }
    const Camera* fine = cameras->GetNode().Find("Fine")->Object().GetComponent<Camera>();
    ASSERT_NE(fine->TargetTexture(), nullptr);
    EXPECT_EQ(fine->TargetSize(), Vec2(64, 32));
    // One error for each refused texture, and none for "Fine".
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);
}
