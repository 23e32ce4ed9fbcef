#include "globe/Globe.h"
#include "globe/GlobeInteraction.h"

#include "LandFixture.h"
#include "TestRuntime.h"

#include "world/Region.h"
#include "world/RegionController.h"

#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"

#include <cmath>
#include <set>

using namespace game;
using engine::Vec3;

namespace {

class GlobeTest : public TestRuntime {
protected:
    GlobeTest() : globe(land::MakeGlobe(Runtime())) {}
    ~GlobeTest() override
    {
        Globe::Reset();
        RegionController::Reset();
        GlobeInteraction::Reset();
        GeoPos::Reset();
        SimpleMesh::Reset();
    }

    // Cells (x, y) holding a list after the surface is built.
    static std::set<std::pair<int, int>> FilledCells()
    {
        std::set<std::pair<int, int>> cells;
        for (int x = 0; x < Globe::bucketsX; ++x)
            for (int y = 0; y < Globe::bucketsY; ++y)
                if (!Globe::triangleBuckets[size_t(x * Globe::bucketsY + y)].empty())
                    cells.insert({x, y});
        return cells;
    }

    static float RadiusAt(float lat, float lon, float alt = 0)
    {
        return glm::length(Globe::GetSurfacePos(GeoPos(lat, lon, alt)));
    }

    engine::SceneObject& globe;
};

TEST(GlobeCells, BucketsOfLongitudeAndLatitude)
{
    const struct {
        float lon;
        int x;
    } columns[] = {{-1, 179}, {0, 0}, {179.9f, 89}, {-180, 90}, {180, 90}, {359.99f, 179}, {-0.001f, 179}};
    for (const auto& c : columns)
        EXPECT_EQ(Globe::GetBucketX(c.lon), c.x) << "longitude " << c.lon;
    const struct {
        float lat;
        int y;
    } rows[] = {{-90, 0}, {89.9f, 89}, {90, 89}, {0, 45}, {-0.5f, 44}};
    for (const auto& r : rows)
        EXPECT_EQ(Globe::GetBucketY(r.lat), r.y) << "latitude " << r.lat;
}

TEST_F(GlobeTest, TriangleIsRegisteredInTheCellsItsCornersSpan)
{
    auto mesh = std::make_shared<engine::Mesh>("tri");
    mesh->SetPositions({GeoPos(40.2f, 10.5f, 0.02f).GetEuclidianPos(), GeoPos(41.7f, 12.5f, 0.02f).GetEuclidianPos(),
        GeoPos(41.0f, 13.9f, 0.02f).GetEuclidianPos()});
    mesh->SetTriangles({0, 1, 2});
    land::AddLand(globe, "Europe", mesh);
    Step();
    Globe::UpdateEarthSurface();
    EXPECT_EQ(FilledCells(), (std::set<std::pair<int, int>> {{5, 65}, {6, 65}}));
}

TEST_F(GlobeTest, SeamTrianglesTakeTheColumnsOnBothSides)
{
    const struct {
        float lon0, lon1, lon2;
        std::set<int> columns;
    } cases[] = {
        {-1.5f, 1.5f, 1.5f, {179, 0}}, // across 0: from the western edge to 179, then from 0
        {178.5f, 181.5f, 181.5f, {89, 90}}, // across 180
        {178.5f, 180.5f, 182.5f, {89, 90, 91}}, // across 180, two corners west of it in two columns
    };
    for (const auto& c : cases) {
        Globe::Reset();
        auto mesh = std::make_shared<engine::Mesh>("tri");
        mesh->SetPositions({GeoPos(10.2f, c.lon0, 0).GetEuclidianPos(), GeoPos(11.5f, c.lon1, 0).GetEuclidianPos(),
            GeoPos(10.5f, c.lon2, 0).GetEuclidianPos()});
        mesh->SetTriangles({0, 1, 2});
        auto& object = land::AddLand(globe, "Seam", mesh);
        Step();
        Globe::UpdateEarthSurface();
        std::set<int> columns;
        for (const auto& [x, y] : FilledCells())
            columns.insert(x);
        EXPECT_EQ(columns, c.columns) << "from " << c.lon0 << " to " << c.lon1;
        engine::SceneObject::Destroy(object);
        Runtime().FlushRemovals();
    }
}

TEST_F(GlobeTest, SurfaceLookUps)
{
    land::AddLand(globe, "Low", land::Patch(-10, 10, 20, 40, 6.005f));
    land::AddLand(globe, "High", land::Patch(30, 50, 20, 40, 6.02f));
    land::AddLand(globe, "Meridian", land::Patch(-10, 10, -6, 6, 6.02f));
    land::AddLand(globe, "DateLine", land::Patch(-10, 10, 174, 186, 6.02f));
    Step();
    const struct {
        const char* where;
        float lat, lon, alt, radius;
    } cases[] = {
        {"open sea", -40, -30, 0, 6},
        {"open sea, high up", -40, -30, 3, 6},
        {"low land at sea level", 0, 30, 0, 6.005f},
        {"high land at sea level", 40, 30, 0, 6.02f},
        {"high land from above", 40, 30, 5, 6.02f},
        {"high land from below the ground", 40, 30, -0.5f, 6.02f},
        {"just east of 0", 0, 0.01f, 0, 6.02f},
        {"just west of 0", 0, -0.01f, 0, 6.02f},
        {"just west of 180", 0, 179.99f, 0, 6.02f},
        {"just east of 180", 0, -179.99f, 0, 6.02f},
        {"on 180", 5, 180, 0, 6.02f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RadiusAt(c.lat, c.lon, c.alt), c.radius, 2e-4f) << c.where;

    // The land point lies on the line toward the centre.
    const Vec3 p = Globe::GetSurfacePos(GeoPos(40, 30, 0));
    EXPECT_LT(glm::length(glm::normalize(p) - glm::normalize(GeoPos(40, 30, 0).GetEuclidianPos())), 1e-5f);
    // A world point goes the same way as its geo position.
    EXPECT_NEAR(glm::length(Globe::GetSurfacePos(GeoPos(40, 30, 2).GetEuclidianPos())), 6.02f, 2e-4f);
}

TEST_F(GlobeTest, PolarCapsAnswerAtEveryLongitude)
{
    land::AddLand(globe, "Arctic", land::PolarCap(84, 6.02f));
    land::AddLand(globe, "Antarctica", land::PolarCap(-84, 6.02f));
    Step();
    for (const float lon : {-179.0f, -95.0f, -15.0f, 0.0f, 7.0f, 93.0f, 179.5f})
        for (const float lat : {89.0f, 89.99f, 90.0f, -89.0f, -90.0f}) {
            const float r = RadiusAt(lat, lon);
            EXPECT_GT(r, 6.015f) << "latitude " << lat << " longitude " << lon;
        }
    EXPECT_NEAR(RadiusAt(70, 40), 6, 1e-5f);
}

TEST_F(GlobeTest, TheSurfaceIsBuiltOnceFromTheLandAsItWas)
{
    auto& high = land::AddLand(globe, "High", land::Patch(30, 50, 20, 40, 6.02f));
    Step();
    EXPECT_NEAR(RadiusAt(40, 30), 6.02f, 2e-4f);
    high.GetNode().SetLocalScale(Vec3(1.1f));
    EXPECT_NEAR(RadiusAt(40, 30), 6.02f, 2e-4f);
}

TEST_F(GlobeTest, LandIsCarriedThroughItsNode)
{
    // A patch made at radius 6.02 over longitude 30, turned 90 degrees east about the pole and scaled.
    auto& turned = land::AddLand(globe, "Turned", land::Patch(-10, 10, 20, 40, 6.02f));
    turned.GetNode().SetLocalEulerAngles(Vec3(0, 90, 0));
    Step();
    const GeoPos expected(turned.GetNode().TransformPoint(GeoPos(0, 30, 0.02f).GetEuclidianPos()));
    EXPECT_NEAR(RadiusAt(expected.lattitude, expected.longitude), 6.02f, 2e-4f);
    EXPECT_NEAR(RadiusAt(0, 30), 6, 1e-5f);
}

TEST_F(GlobeTest, TheKthLandMeshIsTheKthRegion)
{
    auto& main = *Runtime().Scenes().GetSceneByName("Main");
    for (const char* name : {"North Africa", "Antarctica", "Russia"})
        RegionController::regions.push_back(
            &engine::SceneObject::Create(name, nullptr, &main).AddComponent<Region>());
    const auto shared = std::make_shared<engine::Material>("Standard", "Land");
    land::AddLand(globe, "North Africa", land::Patch(10, 30, 0, 20, 6.02f), shared);
    land::AddLand(globe, "antarctica", land::Patch(-80, -70, 0, 20, 6.02f), shared);
    auto& third = land::AddLand(globe, "Russia", land::Patch(50, 70, 40, 80, 6.02f), shared);
    land::AddLand(globe, "Beyond the list", land::Patch(-30, -20, 100, 120, 6.02f), shared);
    engine::Log::Capture capture;
    Step();

    EXPECT_EQ(Globe::FindContinentAtSurfacePos(GeoPos(60, 60, 0)), RegionController::regions[2]);
    EXPECT_EQ(Globe::FindContinentAtSurfacePos(GeoPos(-75, 10, 1)), RegionController::regions[1]);
    EXPECT_EQ(Globe::FindContinentAtSurfacePos(GeoPos(-25, 110, 0)), nullptr) << "a fourth mesh has no region";
    EXPECT_EQ(Globe::FindContinentAtSurfacePos(GeoPos(0, -60, 0)), nullptr) << "sea";

    // Each region got its land's own copy of the shared material, found with the case ignored.
    const auto* renderer = third.GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(RegionController::regions[2]->mat, renderer->SharedMaterial());
    EXPECT_NE(RegionController::regions[2]->mat, shared);
    ASSERT_NE(RegionController::regions[1]->mat, nullptr);
    EXPECT_NE(RegionController::regions[1]->mat, RegionController::regions[2]->mat);
    EXPECT_TRUE(capture.Contains("'Beyond the list' is named after no region"));
}

TEST_F(GlobeTest, OnlyActiveLandBelowTheGlobeCounts)
{
    land::AddLand(globe, "Shown", land::Patch(-10, 10, 20, 40, 6.02f));
    land::AddLand(globe, "Hidden", land::Patch(30, 50, 20, 40, 6.02f)).SetActive(false);
    auto& elsewhere = engine::SceneObject::Create("Elsewhere");
    elsewhere.AddComponent<engine::MeshRenderer>().SetSharedMesh(land::Patch(-50, -30, 20, 40, 6.02f));
    elsewhere.AddComponent<ContinentMesh>();
    Step();
    ASSERT_EQ(Globe::instance->listEarthMesh.size(), 1u);
    EXPECT_NEAR(RadiusAt(0, 30), 6.02f, 2e-4f);
    EXPECT_NEAR(RadiusAt(40, 30), 6, 1e-5f);
    EXPECT_NEAR(RadiusAt(-40, 30), 6, 1e-5f);
}

TEST_F(GlobeTest, LookUpsWithoutAGlobeGiveTheSea)
{
    engine::SceneObject::Destroy(globe);
    Runtime().FlushRemovals();
    EXPECT_EQ(Globe::GetSurfacePos(GeoPos(40, 30, 1)), Globe::GetWaterLevelPos(GeoPos(40, 30, 1).GetEuclidianPos()));
    EXPECT_EQ(Globe::FindContinentAtSurfacePos(GeoPos(40, 30, 1)), nullptr);
    EXPECT_EQ(Globe::simpleSurfaceMesh, nullptr);
}

TEST_F(GlobeTest, StartHandsTheGlobeToTheInteraction)
{
    auto& main = *Runtime().Scenes().GetSceneByName("Main");
    engine::SceneObject::Create("GlobeInteraction", nullptr, &main).AddComponent<GlobeInteraction>();
    Step();
    EXPECT_EQ(Globe::instance, globe.GetComponent<Globe>());
    EXPECT_EQ(GlobeInteraction::instance->pivotGlobeGfx.Get(), &globe);
}

TEST_F(GlobeTest, ScreenPickHitsThePickSphere)
{
    auto& collider = globe.AddComponent<engine::SphereCollider>(Vec3(0), 6.0f);
    globe.GetComponent<Globe>()->sphereCollider = engine::Handle<engine::SphereCollider>(&collider);
    auto& cameraObject = engine::SceneObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetNode().SetLocalPosition(Vec3(0, 0, -20));
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    Step();
    const Globe& g = *Globe::instance;

    const Vec3 centre = camera.WorldToScreenPoint(Vec3(0));
    EXPECT_LT(glm::length(g.GetSurfacePosAtScreenPos(engine::Vec2(centre)) - Vec3(0, 0, -6)), 1e-3f);
    const Vec3 north = camera.WorldToScreenPoint(Vec3(0, 4, -6));
    EXPECT_NEAR(glm::length(g.GetSurfacePosAtScreenPos(engine::Vec2(north))), 6, 1e-3f);
    EXPECT_EQ(g.GetSurfacePosAtScreenPos(engine::Vec2(1, 1)), Vec3(0)) << "beside the globe";
}

} // namespace
