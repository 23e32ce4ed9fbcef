#include "TestRuntime.h"

#include "engine/base/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerListener.h"
#include "engine/render/Mesh.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float Near = 1e-4f;

class TriggerLog : public Component, public TriggerListener {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.Name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.Name()); }
};

class PhysicsWorld : public TestRuntime {
protected:
    ~PhysicsWorld() override
    {
        Physics::Reset();
        Random::Reset();
    }

    static SceneObject& Place(const std::string& name, Vec3 position, const char* layer = "Default")
    {
        SceneObject& object = SceneObject::Create(name);
        object.GetNode().SetLocalPosition(position);
        object.SetLayer(Layers::NameToLayer(layer));
        return object;
    }

    static SphereCollider& Sphere(const std::string& name, Vec3 position, float radius, const char* layer = "Default")
    {
        return Place(name, position, layer).AddComponent<SphereCollider>(Vec3(0), radius);
    }

    static std::string HitName(const Ray& ray, float maxDistance = Physics::Infinity, uint32_t mask = Layers::All)
    {
        RaycastHit hit;
        return Physics::Raycast(ray, maxDistance, mask, hit) ? hit.object->Name() : "nothing";
    }

    static void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what)
    {
        EXPECT_LT(math::Distance(actual, expected), Near) << what << ": (" << actual.x << ", " << actual.y << ", "
                                                          << actual.z << ")";
    }

    static const Ray Forward;
};

const Ray PhysicsWorld::Forward {Vec3(0), Vec3(0, 0, 1)};

} // namespace

TEST_F(PhysicsWorld, RaycastFindsTheNearestColliderAndRaycastAllSortsThem)
{
    Sphere("far", Vec3(0, 0, 10), 1);
    SphereCollider& nearSphere = Sphere("near", Vec3(0, 0, 5), 0.5f);
    Sphere("aside", Vec3(3, 0, 7), 0.5f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Forward, Physics::Infinity, Layers::All, hit));
    EXPECT_EQ(hit.collider.Get(), &nearSphere);
    EXPECT_EQ(hit.object->Name(), "near");
    EXPECT_NEAR(hit.distance, 4.5f, Near);
    ExpectNear(hit.point, Vec3(0, 0, 4.5f), "point");
    ExpectNear(hit.normal, Vec3(0, 0, -1), "normal");
    EXPECT_EQ(hit.triangleIndex, -1);

    const auto all = Physics::RaycastAll(Forward, Physics::Infinity, Layers::All);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object->Name(), "near");
    EXPECT_EQ(all[1].object->Name(), "far");
    EXPECT_NEAR(all[1].distance, 9.0f, Near);
}

TEST_F(PhysicsWorld, LayerMasksKeepOnlyOrAllButTheNamedLayers)
{
    Sphere("default", Vec3(0, 0, 3), 0.5f);
    Sphere("click", Vec3(0, 0, 6), 0.5f, "Click");
    Sphere("ui", Vec3(0, 0, 9), 0.5f, "UI3D");
    const struct {
        uint32_t mask;
        const char* expected;
    } cases[] = {
        {Layers::All, "default"},
        {Layers::Mask({"Click"}), "click"},
        {Layers::Mask({"UI3D"}), "ui"},
        {Layers::Mask({"Click", "UI3D"}), "click"},
        {~Layers::Mask({"Default"}), "click"},
        {~Layers::Mask({"Default", "Click"}), "ui"},
        {~Layers::Mask({"Default", "Click", "UI3D"}), "nothing"},
        {0, "nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitName(Forward, Physics::Infinity, c.mask), c.expected) << "mask " << c.mask;
}

TEST_F(PhysicsWorld, MaximumDistanceBoundsTheHit)
{
    Sphere("target", Vec3(0, 0, 10), 1);
    EXPECT_EQ(HitName(Forward, 8.9f), "nothing");
    EXPECT_EQ(HitName(Forward, 9.1f), "target");
    EXPECT_EQ(HitName(Forward, -1), "nothing");
    EXPECT_EQ(Physics::RaycastAll(Forward, 8.9f, Layers::All).size(), 0u);
}

TEST_F(PhysicsWorld, HiddenRemovedAndTriggerCollidersAreSkipped)
{
    Sphere("back", Vec3(0, 0, 20), 1);
    SceneObject& parent = Place("parent", Vec3(0));
    const struct {
        const char* what;
        std::function<void(SceneObject&, SphereCollider&)> hide;
        std::function<void(SceneObject&, SphereCollider&)> show;
    } cases[] = {
        {"object inactive", [](SceneObject& o, SphereCollider&) { o.SetActive(false); },
            [](SceneObject& o, SphereCollider&) { o.SetActive(true); }},
        {"parent inactive", [&](SceneObject&, SphereCollider&) { parent.SetActive(false); },
            [&](SceneObject&, SphereCollider&) { parent.SetActive(true); }},
        {"collider disabled", [](SceneObject&, SphereCollider& c) { c.SetEnabled(false); },
            [](SceneObject&, SphereCollider& c) { c.SetEnabled(true); }},
        {"trigger", [](SceneObject&, SphereCollider& c) { c.isTrigger = true; },
            [](SceneObject&, SphereCollider& c) { c.isTrigger = false; }},
    };
    for (const auto& c : cases) {
        SceneObject& front = SceneObject::Create("front", &parent.GetNode());
        front.GetNode().SetLocalPosition(Vec3(0, 0, 5));
        auto& collider = front.AddComponent<SphereCollider>(Vec3(0), 1.0f);
        EXPECT_EQ(HitName(Forward), "front") << c.what;
        c.hide(front, collider);
        EXPECT_EQ(HitName(Forward), "back") << c.what;
        EXPECT_EQ(Physics::RaycastAll(Forward, Physics::Infinity, Layers::All).size(), 1u) << c.what;
        c.show(front, collider);
        EXPECT_EQ(HitName(Forward), "front") << c.what << " shown again";
        SceneObject::Destroy(front);
        EXPECT_EQ(HitName(Forward), "back") << c.what << ": marked for removal";
        Runtime().FlushRemovals();
        EXPECT_EQ(Physics::ColliderCount(), 1u) << c.what;
    }
}

TEST_F(PhysicsWorld, ScaledAndTurnedShapesGiveWorldPointsAndNormals)
{
    // Each case builds one collider and casts one ray at it.
    const struct {
        const char* what;
        std::function<void(SceneObject&)> build;
        Ray ray;
        float distance;
        Vec3 normal;
    } cases[] = {
        {"box stretched along x, turned 90 degrees about y, seen along z",
            [](SceneObject& o) {
                o.GetNode().SetLocalScale(Vec3(2, 1, 1));
                o.GetNode().SetLocalRotation(math::Euler(0, 90, 0));
                o.AddComponent<BoxCollider>();
            },
            Ray(Vec3(0, 0, 0), Vec3(0, 0, 1)), 9.0f, Vec3(0, 0, -1)},
        {"same box seen along x",
            [](SceneObject& o) {
                o.GetNode().SetLocalScale(Vec3(2, 1, 1));
                o.GetNode().SetLocalRotation(math::Euler(0, 90, 0));
                o.AddComponent<BoxCollider>();
            },
            Ray(Vec3(-5, 0, 10), Vec3(1, 0, 0)), 4.5f, Vec3(-1, 0, 0)},
        {"box turned 45 degrees about y with an offset centre, seen square on",
            [](SceneObject& o) {
                o.GetNode().SetLocalRotation(math::Euler(0, 45, 0));
                o.AddComponent<BoxCollider>(Vec3(1, 0, 0), Vec3(1, 1, 1));
            },
            // The box's +x face looks along the turned x axis; its centre sits one unit out along it.
            Ray(Vec3(0, 0, 10) + math::Euler(0, 45, 0) * Vec3(6, 0, 0), -(math::Euler(0, 45, 0) * Vec3(1, 0, 0))),
            4.5f, math::Euler(0, 45, 0) * Vec3(1, 0, 0)},
        {"box under a parent scaled 3x along z",
            [](SceneObject& o) {
                SceneObject& child = SceneObject::Create("child", &o.GetNode());
                o.GetNode().SetLocalScale(Vec3(1, 1, 3));
                child.AddComponent<BoxCollider>();
            },
            Ray(Vec3(0, 0, 0), Vec3(0, 0, 1)), 8.5f, Vec3(0, 0, -1)},
        {"sphere scaled (1, 3, 2) takes the largest axis",
            [](SceneObject& o) {
                o.GetNode().SetLocalScale(Vec3(1, 3, 2));
                o.AddComponent<SphereCollider>(Vec3(0, 1, 0), 0.5f);
            },
            Ray(Vec3(0, 3, 0), Vec3(0, 0, 1)), 8.5f, Vec3(0, 0, -1)},
        {"same sphere hit off its centre line",
            [](SceneObject& o) {
                o.GetNode().SetLocalScale(Vec3(1, 3, 2));
                o.AddComponent<SphereCollider>(Vec3(0, 1, 0), 0.5f);
            },
            Ray(Vec3(10, 3.9f, 10), Vec3(-1, 0, 0)), 8.8f, Vec3(0.8f, 0.6f, 0)},
        {"sphere turned 45 degrees about x, centre offset along its local y",
            [](SceneObject& o) {
                o.GetNode().SetLocalRotation(math::Euler(45, 0, 0));
                o.AddComponent<SphereCollider>(Vec3(0, std::sqrt(2.0f), 0), 0.5f);
            },
            // Local +y turned 45 degrees about x points to (0, 1, 1) / sqrt 2: the centre is at (0, 1, 11).
            Ray(Vec3(0, 1, 0), Vec3(0, 0, 1)), 10.5f, Vec3(0, 0, -1)},
        {"capsule along z, side", [](SceneObject& o) { o.AddComponent<CapsuleCollider>(Vec3(0), 0.5f, 3.0f, 2); },
            Ray(Vec3(0, 5, 10), Vec3(0, -1, 0)), 4.5f, Vec3(0, 1, 0)},
        {"capsule along z, end cap off axis",
            [](SceneObject& o) { o.AddComponent<CapsuleCollider>(Vec3(0), 0.5f, 3.0f, 2); },
            Ray(Vec3(0, 5, 11.4f), Vec3(0, -1, 0)), 4.7f, Vec3(0, 0.6f, 0.8f)},
        {"capsule along z, end on", [](SceneObject& o) { o.AddComponent<CapsuleCollider>(Vec3(0), 0.5f, 3.0f, 2); },
            Ray(Vec3(0, 0, 0), Vec3(0, 0, 1)), 8.5f, Vec3(0, 0, -1)},
        {"capsule on y, parent scaled 2x across: radius 1",
            [](SceneObject& o) {
                o.GetNode().SetLocalScale(Vec3(2, 1, 1));
                o.AddComponent<CapsuleCollider>(Vec3(0), 0.5f, 4.0f, 1);
            },
            Ray(Vec3(0, 0, 0), Vec3(0, 0, 1)), 9.0f, Vec3(0, 0, -1)},
    };
    for (const auto& c : cases) {
        SceneObject& object = Place("shape", Vec3(0, 0, 10));
        c.build(object);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.ray, 100, Layers::All, hit)) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, Near) << c.what;
        ExpectNear(hit.point, c.ray.GetPoint(c.distance), std::string(c.what) + ", point");
        ExpectNear(hit.normal, c.normal, std::string(c.what) + ", normal");
        SceneObject::Destroy(object);
        Runtime().FlushRemovals();
    }
}

TEST_F(PhysicsWorld, RaysStartingInsideASolidShapeDoNotHitIt)
{
    Place("box", Vec3(0)).AddComponent<BoxCollider>(Vec3(0), Vec3(2));
    Place("sphere", Vec3(0, 10, 0)).AddComponent<SphereCollider>(Vec3(0), 1.0f);
    Place("capsule", Vec3(0, 20, 0)).AddComponent<CapsuleCollider>(Vec3(0), 0.5f, 3.0f, 0);
    for (const Vec3 inside : {Vec3(0.5f, 0, 0), Vec3(0, 10.5f, 0), Vec3(1.2f, 20, 0)})
        EXPECT_EQ(HitName(Ray(inside, Vec3(0, 0, 1))), "nothing") << inside.x << ", " << inside.y;
}

TEST_F(PhysicsWorld, ColliderRaycastIgnoresLayersButNotActivity)
{
    SphereCollider& globe = Sphere("globe", Vec3(0, 0, 10), 6, "UI3D");
    globe.isTrigger = true;
    RaycastHit hit;
    ASSERT_TRUE(globe.Raycast(Forward, 1000, hit));
    EXPECT_NEAR(hit.distance, 4.0f, Near);
    EXPECT_EQ(hit.collider.Get(), &globe);
    EXPECT_FALSE(globe.Raycast(Forward, 3.9f, hit));
    globe.SetEnabled(false);
    EXPECT_FALSE(globe.Raycast(Forward, 1000, hit));
}

namespace {

// A unit quad in the node's x-y plane: triangle 0 below the diagonal from (-1, -1) to (1, 1), 1 above.
const std::vector<Vec3> QuadPositions {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
const std::vector<uint32_t> QuadTriangles {0, 1, 2, 0, 2, 3};

} // namespace

TEST_F(PhysicsWorld, MeshColliderReportsTriangleAndBarycentricCoordinate)
{
    SceneObject& object = Place("quad", Vec3(0, 0, 5));
    object.GetNode().SetLocalScale(Vec3(2));
    object.AddComponent<MeshCollider>(QuadPositions, QuadTriangles);

    const struct {
        Ray ray;
        Vec3 point;
        int triangle;
        Vec3 barycentric;
        Vec3 normal;
    } cases[] = {
        // Local (0.5, -0.25) = 0.25 p0 + 0.375 p1 + 0.375 p2.
        {Ray(Vec3(0), Vec3(1, -0.5f, 5)), Vec3(1, -0.5f, 5), 0, Vec3(0.25f, 0.375f, 0.375f), Vec3(0, 0, -1)},
        // Local (-0.5, 0.5) = 0.25 p0 + 0.25 p2 + 0.5 p3 (corners 0, 1, 2 of triangle 1); hit from behind.
        {Ray(Vec3(0, 0, 10), Vec3(-1, 1, -5)), Vec3(-1, 1, 5), 1, Vec3(0.25f, 0.25f, 0.5f), Vec3(0, 0, 1)},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.ray, 100, Layers::All, hit)) << "triangle " << c.triangle;
        EXPECT_EQ(hit.triangleIndex, c.triangle);
        ExpectNear(hit.point, c.point, "point");
        EXPECT_NEAR(hit.distance, math::Distance(c.ray.origin, c.point), Near);
        ExpectNear(hit.barycentricCoordinate, c.barycentric, "barycentric");
        ExpectNear(hit.normal, c.normal, "normal");
    }
    EXPECT_EQ(HitName(Ray(Vec3(2.5f, 0, 0), Vec3(0, 0, 1))), "nothing") << "beyond the scaled quad";
}

TEST_F(PhysicsWorld, MeshColliderRefusesAnIndexBeyondItsVertices)
{
    Log::Capture log;
    auto& collider = Place("bad", Vec3(0, 0, 5)).AddComponent<MeshCollider>();
    EXPECT_FALSE(collider.SetMesh(QuadPositions, {0, 1, 4}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "index 4"));
    EXPECT_EQ(collider.TriangleCount(), 0u);
    EXPECT_EQ(HitName(Forward), "nothing");
    // A last incomplete triple is ignored.
    EXPECT_TRUE(collider.SetMesh(QuadPositions, {0, 1, 2, 0, 2, 3, 1}));
    EXPECT_EQ(collider.TriangleCount(), 2u);
    EXPECT_EQ(HitName(Forward), "bad");
}

TEST_F(PhysicsWorld, MeshColliderSpanningTheFloatRangeStillHits)
{
    // The extent of these coordinates overflows a float: the hierarchy's binning must not turn it into
    // an integer out of range (a sanitizer finding), and the middle triangle must still be found.
    constexpr float Far = 3e38f;
    std::vector<Vec3> positions;
    std::vector<uint32_t> triangles;
    for (const float x : {-Far, -Far / 2, 0.0f, Far / 2, Far})
        for (const Vec3 corner : QuadPositions)
            if (corner.y < 0 || corner.x > 0) {
                triangles.push_back(uint32_t(positions.size()));
                positions.push_back(corner + Vec3(x, 0, 0));
            }
    auto& collider = Place("wide", Vec3(0, 0, 5)).AddComponent<MeshCollider>();
    ASSERT_TRUE(collider.SetMesh(positions, triangles));
    EXPECT_EQ(HitName(Ray(Vec3(0.5f, -0.5f, 0), Vec3(0, 0, 1))), "wide");
}

namespace {

struct BruteHit {
    float distance = Physics::Infinity;
    float runnerUp = Physics::Infinity;
    int triangle = -1;
};

// Every world-space triangle against the ray, as an oracle for the hierarchy.
BruteHit BruteForce(const std::vector<Vec3>& world, const std::vector<uint32_t>& triangles, const Ray& ray)
{
    BruteHit best;
    for (size_t t = 0; t * 3 < triangles.size(); ++t) {
        const Vec3 p0 = world[triangles[t * 3]], e1 = world[triangles[t * 3 + 1]] - p0, e2 = world[triangles[t * 3 + 2]] - p0;
        const Vec3 p = math::Cross(ray.direction, e2);
        const float det = math::Dot(e1, p);
        if (std::abs(det) < 1e-9f)
            continue;
        const Vec3 s = ray.origin - p0, q = math::Cross(s, e1);
        const float u = math::Dot(s, p) / det, v = math::Dot(ray.direction, q) / det, d = math::Dot(e2, q) / det;
        if (u < 0 || v < 0 || u + v > 1 || d < 0)
            continue;
        if (d < best.distance) {
            best.runnerUp = best.distance;
            best.distance = d;
            best.triangle = int(t);
        } else {
            best.runnerUp = std::min(best.runnerUp, d);
        }
    }
    return best;
}

} // namespace

TEST_F(PhysicsWorld, MeshHierarchyAgreesWithBruteForceOnRandomRays)
{
    Random::Seed(20240611);
    std::vector<Vec3> positions;
    std::vector<uint32_t> triangles;
    for (uint32_t t = 0; t < 5000; ++t) {
        const Vec3 centre = Random::InsideUnitSphere() * 5.0f;
        for (int corner = 0; corner < 3; ++corner) {
            triangles.push_back(uint32_t(positions.size()));
            positions.push_back(centre + Random::InsideUnitSphere() * 0.6f);
        }
    }
    // A few slivers and repeated triangles, which the hierarchy must survive.
    triangles.insert(triangles.end(), {0, 0, 1, 2, 1, 0, 3, 4, 5, 3, 4, 5});
    SceneObject& object = Place("mesh", Vec3(1, -2, 3));
    object.GetNode().SetLocalRotation(math::Euler(20, 35, -10));
    object.GetNode().SetLocalScale(Vec3(1.5f, 0.75f, 2));
    object.AddComponent<MeshCollider>(positions, triangles);
    std::vector<Vec3> world;
    for (const Vec3 p : positions)
        world.push_back(object.GetNode().TransformPoint(p));

    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        const Vec3 origin = Random::OnUnitSphere() * 25.0f;
        const Vec3 target = object.GetNode().TransformPoint(Random::InsideUnitSphere() * 6.0f);
        const Ray ray(origin, target - origin);
        const float maxDistance = i % 4 == 0 ? 24.0f : Physics::Infinity;
        const BruteHit expected = BruteForce(world, triangles, ray);
        RaycastHit hit;
        const bool found = Physics::Raycast(ray, maxDistance, Layers::All, hit);
        const bool expectedFound = expected.triangle >= 0 && expected.distance <= maxDistance;
        if (std::abs(expected.distance - maxDistance) < 1e-3f)
            continue;
        ASSERT_EQ(found, expectedFound) << "ray " << i;
        if (!found)
            continue;
        ++hits;
        EXPECT_NEAR(hit.distance, expected.distance, 1e-3f) << "ray " << i;
        if (expected.runnerUp - expected.distance > 1e-3f) {
            EXPECT_EQ(hit.triangleIndex, expected.triangle) << "ray " << i;
        }
    }
    EXPECT_GT(hits, 150);
}

TEST_F(PhysicsWorld, TriggerReportsAnEnteringColliderOnceAndItsExit)
{
    SceneObject& volume = Place("Volume", Vec3(0));
    volume.AddComponent<SphereCollider>(Vec3(0), 1.0f).isTrigger = true;
    auto& volumeLog = volume.AddComponent<TriggerLog>();
    SceneObject& visitor = Place("Visitor", Vec3(5, 0, 0));
    visitor.AddComponent<BoxCollider>();
    auto& visitorLog = visitor.AddComponent<TriggerLog>();
    Place("Bystander", Vec3(-5, 0, 0)).AddComponent<SphereCollider>();

    Physics::ProcessTriggers();
    EXPECT_TRUE(volumeLog.events.empty());
    visitor.GetNode().SetLocalPosition(Vec3(1.2f, 0, 0));
    for (int frame = 0; frame < 3; ++frame)
        Physics::ProcessTriggers();
    EXPECT_EQ(volumeLog.events, (std::vector<std::string> {"enter Visitor"}));
    EXPECT_EQ(visitorLog.events, (std::vector<std::string> {"enter Volume"})) << "both sides hear of it";
    EXPECT_EQ(HitName(Ray(Vec3(0, 0, -5), Vec3(0, 0, 1))), "nothing") << "rays pass through triggers";

    visitor.GetNode().SetLocalPosition(Vec3(1.6f, 0, 0));
    Physics::ProcessTriggers();
    Physics::ProcessTriggers();
    EXPECT_EQ(volumeLog.events, (std::vector<std::string> {"enter Visitor", "exit Visitor"}));

    // Hiding a collider inside the volume ends its contact; showing it again begins a new one.
    visitor.GetNode().SetLocalPosition(Vec3(0.5f, 0, 0));
    Physics::ProcessTriggers();
    visitor.SetActive(false);
    Physics::ProcessTriggers();
    visitor.SetActive(true);
    Physics::ProcessTriggers();
    EXPECT_EQ(volumeLog.events, (std::vector<std::string> {"enter Visitor", "exit Visitor", "enter Visitor",
                                    "exit Visitor", "enter Visitor"}));
    EXPECT_EQ(visitorLog.events.size(), 4u) << "not told while inactive";

    // A removed collider's contact ends without a call.
    SceneObject::Destroy(visitor);
    Runtime().FlushRemovals();
    Physics::ProcessTriggers();
    EXPECT_EQ(volumeLog.events.size(), 5u);
}

TEST_F(PhysicsWorld, TwoTriggersTouchingMakeOneContact)
{
    SceneObject& a = Place("A", Vec3(0));
    a.AddComponent<SphereCollider>().isTrigger = true;
    auto& logA = a.AddComponent<TriggerLog>();
    SceneObject& b = Place("B", Vec3(0.5f, 0, 0));
    b.AddComponent<BoxCollider>().isTrigger = true;
    auto& logB = b.AddComponent<TriggerLog>();
    Physics::ProcessTriggers();
    EXPECT_EQ(logA.events, (std::vector<std::string> {"enter B"}));
    EXPECT_EQ(logB.events, (std::vector<std::string> {"enter A"}));
}

TEST_F(PhysicsWorld, TriggerOverlapFollowsTheShapesNotTheirBoxes)
{
    const auto sphere = [](float r) { return [r](SceneObject& o) -> Collider& { return o.AddComponent<SphereCollider>(Vec3(0), r); }; };
    const auto box = [](Vec3 size, Vec3 euler) {
        return [size, euler](SceneObject& o) -> Collider& {
            o.GetNode().SetLocalRotation(math::Euler(euler));
            return o.AddComponent<BoxCollider>(Vec3(0), size);
        };
    };
    const auto capsule = [](int axis) {
        return [axis](SceneObject& o) -> Collider& { return o.AddComponent<CapsuleCollider>(Vec3(0), 0.25f, 2.0f, axis); };
    };
    const auto quad = [](SceneObject& o) -> Collider& { return o.AddComponent<MeshCollider>(QuadPositions, QuadTriangles); };
    const Vec3 unit(1), flat(0);
    const struct {
        const char* what;
        std::function<Collider&(SceneObject&)> trigger, other;
        Vec3 otherAt;
        bool touching;
    } cases[] = {
        {"spheres within reach", sphere(1), sphere(0.5f), Vec3(1.4f, 0, 0), true},
        {"spheres apart", sphere(1), sphere(0.5f), Vec3(1.6f, 0, 0), false},
        {"sphere inside a turned box's corner room but off the box", box(unit, {0, 0, 45}), sphere(0.1f), Vec3(0.6f, 0.6f, 0), false},
        {"sphere inside a turned box", box(unit, {0, 0, 45}), sphere(0.1f), Vec3(0.6f, 0, 0), true},
        {"turned box corner reaching a box", box(unit, {0, 0, 45}), box(unit, flat), Vec3(1.15f, 0, 0), true},
        {"turned box corner short of a box", box(unit, {0, 0, 45}), box(unit, flat), Vec3(1.25f, 0, 0), false},
        // Only an axis across both boxes' edges separates these two; their faces do not.
        {"turned boxes kept apart by their edges", box(unit, {0, 0, 45}), box(unit, {45, 0, 0}), Vec3(0.866f), false},
        {"turned boxes overlapping", box(unit, {0, 0, 45}), box(unit, {45, 0, 0}), Vec3(0.75f), true},
        {"capsule side near a box", capsule(2), box(unit, flat), Vec3(0, 0.7f, 0.9f), true},
        {"capsule side short of a box", capsule(2), box(unit, flat), Vec3(0, 0.8f, 0.9f), false},
        {"capsule end near a box", capsule(2), box(unit, flat), Vec3(0, 0, 1.45f), true},
        {"capsule end short of a box", capsule(2), box(unit, flat), Vec3(0, 0, 1.6f), false},
        {"crossed capsules within reach", capsule(2), capsule(0), Vec3(0, 0.45f, 0), true},
        {"crossed capsules apart", capsule(2), capsule(0), Vec3(0, 0.55f, 0), false},
        {"sphere near a mesh's box", quad, sphere(0.2f), Vec3(0.5f, 0.5f, 0.15f), true},
        {"sphere off a mesh's box", quad, sphere(0.2f), Vec3(0.5f, 0.5f, 0.25f), false},
    };
    for (const auto& c : cases) {
        SceneObject& volume = Place("Volume", Vec3(0));
        c.trigger(volume).isTrigger = true;
        auto& log = volume.AddComponent<TriggerLog>();
        SceneObject& other = Place("Other", c.otherAt);
        c.other(other);
        Physics::ProcessTriggers();
        EXPECT_EQ(log.events.size(), c.touching ? 1u : 0u) << c.what;
        SceneObject::Destroy(volume);
        SceneObject::Destroy(other);
        Runtime().FlushRemovals();
    }
}

TEST_F(PhysicsWorld, CollidersReadTheirFieldsFromContent)
{
    Physics::RegisterComponents();
    Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine/physics");
    Log::Capture log;
    SceneObject* pickup = Resources::Instantiate("templates/Pickup");
    ASSERT_NE(pickup, nullptr);
    const auto* sphere = pickup->GetComponent<SphereCollider>();
    const auto* box = pickup->GetComponent<BoxCollider>();
    const auto* capsule = pickup->GetComponent<CapsuleCollider>();
    ASSERT_TRUE(sphere && box && capsule);
    EXPECT_FLOAT_EQ(sphere->radius, 2);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(capsule->height, 3);
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "direction"));
    ASSERT_TRUE(pickup->GetComponent<MeshCollider>());
    EXPECT_EQ(pickup->GetComponent<MeshCollider>()->TriangleCount(), 2u) << "both submeshes";
    EXPECT_EQ(HitName(Ray(Vec3(0, 1, 0), Vec3(0, 0, 1)), 100, Layers::Mask({"Click"})), "Pickup");
    ComponentRegistry::Reset();
    Mesh::Reset();
}
