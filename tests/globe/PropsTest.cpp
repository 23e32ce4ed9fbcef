/*
 * Checks how props are scattered over the land, how merged props are found by region, and how
 * clouds spawn. The fixture provides a globe with one patch of land; MakePlacer stands a placer on
 * it, and Scatter runs the placer and returns copies of what it made. Whether content editing is
 * on decides if props claim spots, so tests set it before scattering. Both kinds of spawning use
 * seeded random numbers, which makes runs repeatable.
 */
#include "globe/ContentEditing.h"
#include "globe/PropsController.h"
#include "globe/PropsMerger.h"
#include "globe/PropsPlacer.h"
#include "globe/TemplateSpawner.h"

#include "LandFixture.h"
#include "TestRuntime.h"

#include "world/GeoManager.h"
#include "world/Region.h"
#include "world/RegionController.h"

#include "engine/base/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace game;
using engine::Vec3;

namespace {

class PropsTest : public TestRuntime {
protected:
    PropsTest() : globe(land::MakeGlobe(Runtime()))
    {
        engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/globe");
        // The patch covers latitudes -10 to 10 and longitudes -10 to 20, so placers at longitude 5
        // stand in its middle. At 6.02 it lies just above the sea sphere of 6, which lets a test
        // tell the two apart.
        land::AddLand(globe, "Africa", land::Patch(-10, 10, -10, 20, 6.02f, 8));
    }
    ~PropsTest() override
    {
        // Objects go before the static lists and instances that refer to them are cleared.
        runtime.reset();
        PropsController::Reset();
        TemplateSpawner::Reset();
        ContentEditing::Reset();
        GeoManager::ReleaseAllGeoSpots();
        RegionController::regions.clear();
        Globe::Reset();
        GeoPos::Reset();
        SimpleMesh::Reset();
    }

    // A placer standing on the globe at the position, its up axis pointing out.
    PropsPlacer& MakePlacer(GeoPos at, int count, float radius, int seed)
    {
        auto& merger = engine::SceneObject::Create("Africa");
        merger.AddComponent<PropsMerger>();
        auto& object = engine::SceneObject::Create("Placer", &merger.GetNode());
        const Vec3 up = engine::math::Normalized(at.GetEuclidianPos());
        // The placer stands at 6, slightly below the land at 6.02, so props have to be lifted onto
        // the land and do not simply inherit its height.
        object.GetNode().SetPosition(up * 6.0f);
        object.GetNode().SetRotation(engine::math::FromToRotation(Vec3(0, 1, 0), up));
        auto& placer = object.AddComponent<PropsPlacer>();
        placer.props = {"props/Tree"};
        placer.count = count;
        placer.radius = radius;
        placer.randomSeed = seed;
        // A variance of 0.2 on a scale of 1 gives the 0.8 that the scatter test expects.
        placer.scaleVariance = Vec3(0.2f, 0.2f, 0.2f);
        return placer;
    }

    struct Prop {
        Vec3 position;
        Vec3 scale;
        bool active;
    };
    std::vector<Prop> Scatter(PropsPlacer& placer)
    {
        placer.RefreshProps();
        // The old props are removed with a delay, so without this flush they could still be
        // counted among the children.
        Runtime().FlushRemovals();
        std::vector<Prop> props;
        // Values are copied because the next scatter destroys these nodes, and a test compares two
        // scatters.
        for (const engine::Node* child : placer.GetNode().Children())
            props.push_back({child->Position(), child->LocalScale(), child->Object().ActiveSelf()});
        return props;
    }

    engine::SceneObject& globe;
};

TEST_F(PropsTest, TheSameSeedScattersTheSamePropsOnTheLand)
{
    ContentEditing::SetActive(true);
    auto& placer = MakePlacer(GeoPos(0, 5), 25, 0.8f, 7);
    Step();
    const auto first = Scatter(placer);
    ASSERT_EQ(first.size(), 25u);
    int small = 0;
    for (const Prop& p : first) {
        // The land is flat between its vertices, so its facets dip below 6.02. The lowest point is
        // near 6.015, which still clears this limit.
        EXPECT_GT(engine::math::Length(p.position), 6.01f) << "on the faceted land, not the sea sphere";
        // The disc's radius is 0.8; the rest is slack for moving props from the disc onto the
        // land.
        EXPECT_LE(engine::math::Distance(p.position, placer.GetNode().Position()), 0.85f);
        EXPECT_TRUE(p.scale == Vec3(1, 1, 1) || engine::math::Equal(p.scale, Vec3(0.8f, 0.8f, 0.8f)))
            << "scale or scale less the variance, never more";
        small += p.scale.x < 1 ? 1 : 0;
    }
    // Both scales must occur among the 25, or the check above would also pass with the variance
    // ignored or applied to every prop.
    EXPECT_GT(small, 0);
    EXPECT_LT(small, 25);

    const auto again = Scatter(placer);
    ASSERT_EQ(again.size(), first.size()) << "the old props go";
    // Comparing index by index also requires the same order, not just the same set of props.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].position, first[i].position);
        EXPECT_EQ(again[i].scale, first[i].scale);
    }
    placer.randomSeed = 8;
    EXPECT_NE(Scatter(placer)[0].position, first[0].position);
    placer.count = 0;
    EXPECT_TRUE(Scatter(placer).empty());
}

TEST_F(PropsTest, TheEditorsRedrawScattersOnlyWhenSomethingChanged)
{
    ContentEditing::SetActive(true);
    auto& placer = MakePlacer(GeoPos(0, 5), 5, 0.5f, 1);
    Step();
    // Nothing was recorded before the first call, so it must not mistake the missing record for a
    // change.
    placer.Redraw();
    placer.Redraw();
    EXPECT_EQ(placer.GetNode().ChildCount(), 0u) << "the first redraw records, an unchanged one does nothing";

    // Moved off the globe: snapped back onto it, up pointing out, and scattered.
    placer.GetNode().SetPosition(GeoPos(5, 5, 2).GetEuclidianPos());
    placer.Redraw();
    EXPECT_NEAR(engine::math::Length(placer.GetNode().Position()), 6, 1e-4f);
    EXPECT_GT(engine::math::Dot(placer.GetNode().Up(), engine::math::Normalized(placer.GetNode().Position())), 0.9999f);
    EXPECT_EQ(placer.GetNode().ChildCount(), 5u);
    // The position is recorded after the snap. Recording the one before it would make the next
    // redraw see a move again.
    EXPECT_EQ(placer.lastPos, placer.GetNode().Position());
}

TEST_F(PropsTest, InPlayAPropOnAnOccupiedSpotIsHiddenAndTheOthersTakeTheirSpots)
{
    // A tiny disc puts every prop on one spot: the first takes it, the others find it taken.
    auto& placer = MakePlacer(GeoPos(0, 5), 3, 0.001f, 3);
    Step();
    const auto props = Scatter(placer);
    ASSERT_EQ(props.size(), 3u);
    EXPECT_TRUE(props[0].active);
    EXPECT_FALSE(props[1].active);
    EXPECT_FALSE(props[2].active);
    // Three props were asked for but only the first registered a spot; the hidden ones leave no
    // entry.
    ASSERT_EQ(GeoManager::listOccupiedSpots.size(), 1u);
    EXPECT_EQ(GeoManager::listOccupiedSpots[0]->type, GeoSpot::Type::PROPS);

    // The spot from play is released first, so the list can only be empty at the end if editing
    // adds nothing.
    GeoManager::ReleaseAllGeoSpots();
    ContentEditing::SetActive(true);
    for (const Prop& p : Scatter(placer))
        EXPECT_TRUE(p.active) << "while editing nothing is registered or hidden";
    EXPECT_TRUE(GeoManager::listOccupiedSpots.empty());
}

TEST_F(PropsTest, MergersAreFoundByRegionAndTakeTheirMaterials)
{
    auto& regionObject = engine::SceneObject::Create("Europe");
    // The region is inactive, so the test enters it into the controller's list itself.
    regionObject.SetActive(false);
    auto& europe = regionObject.AddComponent<Region>();
    RegionController::regions = {&europe};

    auto& root = engine::SceneObject::Create("Props");
    root.AddComponent<PropsController>();
    auto& merger = engine::SceneObject::Create("europe", &root.GetNode());
    auto& props = merger.AddComponent<PropsMerger>();
    auto& nowhere = engine::SceneObject::Create("Atlantis", &root.GetNode());
    nowhere.SetActive(false);
    nowhere.AddComponent<PropsMerger>();
    // The merged renderers sit two levels below the merger, and SetMaterial has to reach them
    // there. One takes the first material, the other the second.
    auto& merged = engine::SceneObject::Create("MergedProps", &merger.GetNode());
    auto& solids = engine::SceneObject::Create("MergedSolids", &merged.GetNode()).AddComponent<engine::MeshRenderer>();
    auto& shadows = engine::SceneObject::Create("MergedShadows", &merged.GetNode()).AddComponent<engine::MeshRenderer>();
    Step();

    EXPECT_EQ(PropsController::regionMergedProps.size(), 2u) << "inactive mergers included";
    EXPECT_EQ(PropsController::FindPropsByRegion(&europe), &props) << "names match ignoring case";
    EXPECT_EQ(PropsController::FindPropsByRegion(nullptr), nullptr);
    auto& otherObject = engine::SceneObject::Create("Asia");
    otherObject.SetActive(false);
    const Region& asia = otherObject.AddComponent<Region>();
    // A region that exists but has no merger of its name gives null, the same as no region at all.
    EXPECT_EQ(PropsController::FindPropsByRegion(&asia), nullptr);

    const auto white = std::make_shared<engine::Material>("Standard", "White");
    const auto shadow = std::make_shared<engine::Material>("Standard", "Shadow");
    props.SetMaterial(white, shadow);
    EXPECT_EQ(solids.SharedMaterial(), white);
    EXPECT_EQ(shadows.SharedMaterial(), shadow);
    const auto animating = std::make_shared<engine::Material>("Standard", "Animating");
    props.SetMaterial(animating, nullptr);
    EXPECT_EQ(solids.SharedMaterial(), animating);
    EXPECT_EQ(shadows.SharedMaterial(), shadow) << "no material leaves the shadows";
}

TEST_F(PropsTest, TheCloudSpawnerKeepsEveryCloudInItsBand)
{
    auto& spawner = engine::SceneObject::Create("Spawner").AddComponent<TemplateSpawner>();
    // The empty entry is a slot that can be drawn but spawns nothing.
    spawner.templates = {"props/Tree", "props/Tree", "", "props/Tree", "props/Tree"};
    spawner.SetEnabled(false);
    Step();
    EXPECT_EQ(TemplateSpawner::instance, &spawner) << "set for the mission action while switched off";
    Step(100);
    EXPECT_EQ(spawner.GetNode().ChildCount(), 0u);

    spawner.SetEnabled(true);
    // Equal ends make the interval fixed, so the number of draws depends only on the frames run.
    spawner.timerRangeMin = spawner.timerRangeMax = 0.05f;
    engine::Random::Seed(4);
    Step(3000);
    const size_t clouds = spawner.GetNode().ChildCount();
    // 3000 frames at one draw every 3 give 1000 draws. Four of five slots hold a template, so
    // about 800 clouds are expected, and the limits leave room for chance.
    EXPECT_GT(clouds, 700u) << "one every 3 frames, less the empty slot's";
    EXPECT_LT(clouds, 1000u);
    for (const engine::Node* cloud : spawner.GetNode().Children()) {
        // The distance is measured in the spawner's own space, so the band from 10 to 20 lies
        // round the spawner.
        const float d = engine::math::Length(cloud->LocalPosition());
        ASSERT_GE(d, 10 - 1e-3f);
        ASSERT_LE(d, 20 + 1e-3f);
        ASSERT_EQ(cloud->LocalRotation(), engine::math::Identity());
    }
}

} // namespace
