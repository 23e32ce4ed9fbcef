#include "TestRuntime.h"

#include "engine/base/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/ViewCulling.h"

#include <cmath>

using namespace engine;

namespace {

constexpr float Radius = 6;

class ViewCullingFixture : public TestRuntime {
protected:
    ViewCullingFixture() : camera(SceneObject::Create("Eye").AddComponent<Camera>())
    {
        camera.SetNearClip(0.01f);
        camera.SetOccluder(Vec3(0), Radius);
    }
    ~ViewCullingFixture() override { Camera::Reset(); }

    // The camera at the altitude over the globe's point (0, 0, -Radius), looking at the centre.
    Camera& Over(float altitude)
    {
        camera.GetNode().SetPosition(Vec3(0, 0, -(Radius + altitude)));
        return camera;
    }

    Camera& camera;
};

// A cube of the given side whose centre stands at the height over the globe, the angle round the
// globe from the point under the camera.
Bounds Cube(float degrees, float height, float side)
{
    const float a = glm::radians(degrees);
    const float r = Radius + height;
    return Bounds(Vec3(r * std::sin(a), 0, -r * std::cos(a)), Vec3(side));
}

// Whether the sight line from the eye to the point passes through the sphere.
bool Hidden(Vec3 eye, Vec3 point)
{
    const Vec3 line = point - eye;
    const float t = std::clamp(glm::dot(-eye, line) / glm::dot(line, line), 0.0f, 1.0f);
    return glm::length(eye + t * line) < Radius;
}

struct Case {
    const char* where;
    float altitude;
    float degrees;
    float height;
    float side;
    bool hidden;
};

// The horizon lies acos(6 / (6 + altitude)) round the globe from the point under the camera: 48 degrees
// at altitude 3, 10 at 0.1, 87 at 100; a thing at a height is seen that much further beyond.
const Case Cases[] = {
    {"over a region", 3, 0, 0.05f, 0.2f, false},
    {"inside the cap", 3, 40, 0.05f, 0.2f, false},
    {"opposite", 3, 180, 0.05f, 0.2f, true},
    {"just past the limb", 3, 65, 0.05f, 0.1f, true},
    {"past the limb but tall enough to show", 3, 60, 2, 0.2f, false},
    {"a whole region's props across the limb", 3, 90, 0, 4, false},
    {"a region's props wholly round the back", 3, 150, 0, 4, true},
    {"inside the atmosphere, near", 0.1f, 5, 0.02f, 0.05f, false},
    {"inside the atmosphere, beyond the near horizon", 0.1f, 30, 0.02f, 0.05f, true},
    {"in space, near the limb", 100, 80, 0.05f, 0.2f, false},
    {"in space, round the back", 100, 110, 0.05f, 0.2f, true},
    {"the eye inside the sphere", -1, 180, 0.05f, 0.2f, false},
};

TEST_F(ViewCullingFixture, ATableOfCameraPositionsHidesOnlyWhatTheGlobeCovers)
{
    for (const Case& c : Cases) {
        const ViewCulling view(Over(c.altitude));
        const Bounds box = Cube(c.degrees, c.height, c.side);
        EXPECT_EQ(c.hidden, view.BehindOccluder(box)) << c.where;
        if (c.hidden) {
            EXPECT_FALSE(view.Sees(box)) << c.where;
        }
    }
}

TEST_F(ViewCullingFixture, NothingIsHiddenWithoutAnOccluderOrInAParallelView)
{
    Over(3);
    const Bounds behind = Cube(180, 0.05f, 0.2f);
    camera.SetOccluder(Vec3(0), 0);
    EXPECT_TRUE(ViewCulling(camera).Sees(behind));
    camera.SetOccluder(Vec3(0), Radius);
    camera.SetOrthographic(true);
    EXPECT_TRUE(ViewCulling(camera).Sees(behind));
}

// Whatever the culling hides has every corner and its centre behind the sphere, from anywhere outside it.
TEST_F(ViewCullingFixture, AHiddenBoxIsWhollyBehindTheSphere)
{
    Random::Seed(7);
    int hidden = 0;
    for (int i = 0; i < 4000; ++i) {
        const Vec3 eye = Random::OnUnitSphere() * Random::Range(Radius + 0.01f, 40.0f);
        camera.GetNode().SetPosition(eye);
        const Bounds box(Random::OnUnitSphere() * Random::Range(2.0f, 9.0f), Vec3(Random::Range(0.01f, 3.0f)));
        if (ViewCulling(camera).BehindOccluder(box)) {
            ++hidden;
            const Vec3 lo = box.Min(), hi = box.Max();
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
                ASSERT_TRUE(Hidden(eye, p)) << "eye " << eye.x << " " << eye.y << " " << eye.z << ", box " << i;
            }
            ASSERT_TRUE(Hidden(eye, box.center));
        }
    }
    EXPECT_GT(hidden, 400);
}

// The draw test adds the horizon to the frustum; the visibility that game code asks stays the frustum's.
TEST_F(ViewCullingFixture, ARendererBehindTheGlobeIsInViewButNotDrawn)
{
    Over(3);
    auto mesh = std::make_shared<Mesh>("Box");
    mesh->SetPositions({{-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}, {0.1f, -0.1f, 0.1f}});
    mesh->SetTriangles({0, 1, 2}, 0);
    SceneObject& far = SceneObject::Create("Far side");
    far.GetNode().SetPosition(Vec3(0, 0, Radius + 0.05f));
    MeshRenderer& renderer = far.AddComponent<MeshRenderer>();
    renderer.SetSharedMesh(mesh);
    EXPECT_TRUE(renderer.IsVisibleTo(camera));
    EXPECT_FALSE(renderer.IsDrawnBy(ViewCulling(camera)));
    far.GetNode().SetPosition(Vec3(0, 0, -(Radius + 0.05f)));
    EXPECT_TRUE(renderer.IsDrawnBy(ViewCulling(camera)));
}

} // namespace
