#include "WorldFixture.h"
#include "RecordingSounds.h"

#include "world/FuseHooks.h"
#include "world/GeoPos.h"
#include "world/Route.h"

#include "core/GameSettings.h"

#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <string>
#include <vector>

using namespace game;
using engine::Vec3;

namespace {

class ConnectionTest : public WorldFixture {};

engine::MeshRenderer& LineOf(const Connection& c)
{
    return *c.GetNode().Find("Line")->Object().GetComponent<engine::MeshRenderer>();
}

bool Finite(const engine::Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

} // namespace

TEST(ConnectionSteps, InterpolatesBetweenRowsAndClampsBeyondTheTable)
{
    struct Case {
        int a, b;
        float t;
        float width, opacity, length, green;
    };
    const Case cases[] = {
        {0, 1, 0.5f, 1.5f, 1, 1, 0.75f},
        {1, 2, 0.5f, 0.75f, 0.75f, 1, 0.875f},
        {3, 4, 0.5f, 0.25f, 0.125f, 0.5f, 1},
        {2, 3, 2.0f, 0.25f, 0.25f, 1, 1},  // t above 1 reads as 1
        {5, 5, 0.0f, 0.25f, 0, 0, 1},      // steps beyond 4 are drawn as 4
        {-1, 0, 0.0f, 2, 1, 1, 0.75f},     // below 0 as 0
    };
    for (const auto& c : cases) {
        const auto look = Connection::InterpolateSteps(c.a, c.b, c.t);
        SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
        EXPECT_FLOAT_EQ(look.width, c.width);
        EXPECT_FLOAT_EQ(look.opacity, c.opacity);
        EXPECT_FLOAT_EQ(look.length, c.length);
        EXPECT_FLOAT_EQ(look.color.g, c.green);
    }
}

TEST(ConnectionPrice, FixedPriceIsReplacedByThePricePerKm)
{
    EXPECT_EQ(Connection::TicketPrice(2500, 100, 0), 100);
    EXPECT_EQ(Connection::TicketPrice(2500, 0, 2), 1000);
    EXPECT_EQ(Connection::TicketPrice(2500, 100, 2), 1000);
    EXPECT_EQ(Connection::TicketPrice(2500, 0, 0), 0);
    EXPECT_EQ(Connection::TicketPrice(2600, 0, 1), 509); // truncated, not rounded
}

TEST_F(ConnectionTest, MakingAConnectionMeasuresPricesAndDrawsItsOwnLine)
{
    auto& settings = engine::SceneObject::Create("Settings").AddComponent<GameSettings>();
    settings.pricePerKm = 2;
    City& a = MakeCity("A", 0, 0);
    City& b = MakeCity("B", 0, 90);
    City& c = MakeCity("C", 0, -88);
    Connection& ab = Join(a, b);
    Connection& ac = Join(a, c, 7);

    EXPECT_EQ(ab.Object().Name(), "A - B");
    EXPECT_EQ(ab.city1, &a);
    EXPECT_EQ(ab.km, 9424); // a quarter of the globe
    EXPECT_EQ(ab.cost, int(std::sqrt(9424.0f) * 2 * 10));
    EXPECT_FALSE(ab.locked);
    EXPECT_TRUE(ac.locked);
    EXPECT_EQ(ac.unlockPrice, 7);
    EXPECT_EQ(a.connections, (std::vector<Connection*> {&ab, &ac}));
    EXPECT_EQ(ConnectionController::FindConnection(b, a), &ab);
    EXPECT_EQ(ConnectionController::FindConnection(a, b), &ab);
    EXPECT_EQ(ConnectionController::FindConnection(b, c), nullptr);

    // Each line draws its own ribbon: 88 degrees of arc make 18 segments.
    ASSERT_NE(LineOf(ac).SharedMesh(), nullptr);
    EXPECT_NE(LineOf(ab).SharedMesh(), LineOf(ac).SharedMesh());
    EXPECT_EQ(ac.listSegmentPoints.size(), 19u);
    EXPECT_EQ(LineOf(ac).SharedMesh()->VertexCount(), 38u);
    // Turned so that the ribbon runs from its first city to its second.
    for (const Connection* line : {&ab, &ac}) {
        const auto& points = line->listSegmentPoints;
        EXPECT_NEAR(engine::math::Distance(line->GetNode().TransformPoint(points.front()), a.geopos.GetWorldPos()), 0, 1e-3);
        EXPECT_NEAR(engine::math::Distance(line->GetNode().TransformPoint(points.back()), line->city2->geopos.GetWorldPos()), 0, 1e-2);
    }
}

TEST_F(ConnectionTest, LineStepsTowardItsTargetOneStepPerUnitOfProgress)
{
    City& a = MakeCity("A", 0, 0);
    City& b = MakeCity("B", 0, 30);
    Connection& line = Join(a, b);
    // Where the web's re-targeting leaves a line at step 5 given target 1.
    line.step = 4;
    line.target_step = 1;
    bool changed = false;
    line.UpdateProgress(0.6f, 0, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(line.step, 4);
    EXPECT_FLOAT_EQ(line.progress, 0.6f);
    line.UpdateProgress(0.4f, 0, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(line.step, 3);
    EXPECT_FLOAT_EQ(line.progress, 0);

    // Half way from 3 to 2 the line is half way between their rows.
    line.UpdateProgress(0.5f, 0, changed);
    const auto& scale = line.GetNode().Find("Line")->LocalScale();
    EXPECT_FLOAT_EQ(scale.x, 0.375f);

    line.SnapToTarget();
    EXPECT_EQ(line.step, 1);
    line.UpdateProgress(0.5f, 0, changed);
    EXPECT_FALSE(changed);
    EXPECT_FLOAT_EQ(line.progress, 0); // at its target a line stands still
}

TEST_F(ConnectionTest, NeverDrawnLineStartsAtStepZero)
{
    City& a = MakeCity("A", 0, 0);
    City& b = MakeCity("B", 0, 30);
    Connection& line = Join(a, b);
    line.target_step = 3;
    bool changed = true;
    line.UpdateProgress(0.25f, 0, changed);
    EXPECT_EQ(line.step, 0);
    EXPECT_FALSE(changed);
    EXPECT_FLOAT_EQ(line.progress, 0.25f);
}

TEST_F(ConnectionTest, WebAroundACityTargetsRingsByDistance)
{
    // A chain A-B-C-D-E-F plus a line into a locked region.
    City& a = MakeCity("A", 0, 0);
    City& b = MakeCity("B", 0, 10);
    City& c = MakeCity("C", 0, 20);
    City& d = MakeCity("D", 0, 30);
    City& e = MakeCity("E", 0, 40);
    City& f = MakeCity("F", 0, 50);
    City& shut = MakeCity("Shut", 10, 0, locked);
    Connection& ab = Join(a, b);
    Connection& bc = Join(b, c);
    Connection& cd = Join(c, d);
    Connection& de = Join(d, e);
    Connection& ef = Join(e, f);
    Connection& toShut = Join(a, shut);
    ef.step = 5;

    GameState::currentCity = &a;
    ConnectionController::StartWebTransformation(true, 2);
    EXPECT_EQ(ab.target_step, 1);
    EXPECT_EQ(bc.target_step, 2); // one connection away, sharing no end
    EXPECT_EQ(cd.target_step, 3); // ends 2 and 3 connections away
    EXPECT_EQ(de.target_step, 4);
    EXPECT_EQ(ef.target_step, 5);
    EXPECT_EQ(toShut.target_step, 5);
    EXPECT_EQ(ConnectionController::targetSteps, 3);
    EXPECT_FLOAT_EQ(ConnectionController::progressSpeed, 2);
    EXPECT_TRUE(ab.Object().ActiveSelf());
    EXPECT_FALSE(toShut.Object().ActiveSelf()); // a line into a locked region stays hidden

    ab.step = 5;
    ConnectionController::StartWebTransformation(false, 1);
    EXPECT_EQ(ab.target_step, 4);
    EXPECT_EQ(bc.target_step, 5);
    EXPECT_EQ(ab.step, 5); // already within three of its target

    ConnectionController::StartWebTransformation(&a, nullptr, 3, 1, false);
    EXPECT_EQ(ab.step, 4); // five is more than three above target 1

    ConnectionController::StartWebTransformationToShowAll(&a, 0, 1);
    EXPECT_EQ(ef.target_step, 1);
    EXPECT_EQ(ConnectionController::targetSteps, 0);
}

TEST_F(ConnectionTest, WebProgressSwitchesTheMaterialOnlyWhenAStepChanges)
{
    controller->matSolid = std::make_shared<engine::Material>("Globe/Route", "Solid");
    controller->matDotted = std::make_shared<engine::Material>("Globe/Route", "Dotted");
    City& a = MakeCity("A", 0, 0);
    City& b = MakeCity("B", 0, 30);
    City& c = MakeCity("C", 0, -30);
    Connection& open = Join(a, b);
    Connection& shut = Join(a, c, 5);
    GameState::currentCity = &a;
    ConnectionController::StartWebTransformation(true, 1);
    ConnectionController::UpdateWebProgress(0.5f); // from never drawn to step 0
    EXPECT_EQ(open.matCompare, nullptr);
    ConnectionController::UpdateWebProgress(0.5f); // step 0 to 1
    EXPECT_EQ(open.matCompare, controller->matSolid);
    EXPECT_EQ(shut.matCompare, controller->matDotted);

    // The line's own instance carries its look; the shared material stays untouched.
    const auto instance = open.matInstance;
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, controller->matSolid);
    EXPECT_FLOAT_EQ(instance->GetFloat("_Opacity"), 1);
    EXPECT_FLOAT_EQ(instance->GetFloat("_Progress"), 1);
    EXPECT_FALSE(controller->matSolid->HasProperty("_Opacity"));
    bool changed = true;
    EXPECT_EQ(open.SetMaterial(controller->matSolid, changed), instance);
    EXPECT_FALSE(changed);
}

TEST_F(ConnectionTest, DistanceFromALineAlongItsArcAndBeyondItsEnds)
{
    City& a = MakeCity("A", 0, 0);
    City& b = MakeCity("B", 0, 90);
    Connection& line = Join(a, b);
    line.SetProgress(&a, 0);
    float t = -1;
    Vec3 closest;

    // Over the middle of the arc, 1 above the plane of the arc.
    const Vec3 middle = GeoPos(0, 45).GetWorldPos();
    EXPECT_NEAR(line.GetDistToPos(middle + line.right, t, closest), 1, 1e-4);
    EXPECT_NEAR(t, 0.5f, 1e-3);
    EXPECT_NEAR(engine::math::Distance(closest, middle), 0, 1e-2);

    // Beyond the first end on the near side: the distance from the line through the centre and that end.
    const Vec3 before = GeoPos(0, -10).GetWorldPos();
    EXPECT_NEAR(line.GetDistToPos(before, t, closest), 6 * std::sin(10 * GeoPos::Deg2Rad), 1e-3);
    EXPECT_LT(t, 0);
    EXPECT_EQ(closest, a.geopos.GetWorldPos());

    // Beyond an end on the far side of the globe.
    EXPECT_FLOAT_EQ(line.GetDistToPos(GeoPos(0, 200).GetWorldPos(), t, closest), 6);
    EXPECT_EQ(closest, a.geopos.GetWorldPos());
}

TEST_F(ConnectionTest, CitiesInOneDirectionGiveNoArcButNoNaNEither)
{
    engine::Log::Capture log;
    City& low = MakeCity("Low", 20, 30);
    City& high = MakeCity("High", 20, 30);
    high.geopos.altitude = 1;
    Connection& line = Join(low, high);

    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Low - High"));
    EXPECT_EQ(line.km, 0);
    EXPECT_TRUE(line.listSegmentPoints.empty());
    EXPECT_EQ(LineOf(line).SharedMesh()->VertexCount(), 0u);
    EXPECT_TRUE(Finite(line.GetNode().LocalRotation()));
    line.SetProgress(&low, 0);
    EXPECT_TRUE(Finite(line.GetNode().LocalRotation()));

    float t = -1;
    Vec3 closest(-1);
    const float dist = line.GetDistToPos(low.geopos.GetWorldPos() + Vec3(0, 0.5f, 0), t, closest);
    EXPECT_TRUE(std::isfinite(dist));
    EXPECT_FLOAT_EQ(t, 0);
    EXPECT_EQ(closest, low.geopos.GetWorldPos());
}

TEST_F(ConnectionTest, SheetRowsMakeConnectionsAndBadRowsAreLoggedAndSkipped)
{
    City& alpha = MakeCity("Alpha", 0, 0);
    City& beta = MakeCity("Beta", 0, 10);
    City& gamma = MakeCity("Gamma", 0, 20);
    engine::Log::Capture log;
    ConnectionController::LoadFromCSV();

    ASSERT_EQ(ConnectionController::listConnections.size(), 3u);
    const auto& made = ConnectionController::listConnections;
    EXPECT_EQ(made[0]->city1, &alpha); // names are found ignoring case
    EXPECT_EQ(made[0]->city2, &beta);
    EXPECT_FALSE(made[0]->locked); // an empty price cell
    EXPECT_EQ(made[1]->unlockPrice, 3);
    EXPECT_TRUE(made[1]->locked);
    EXPECT_EQ(made[2]->city1, &beta); // a row of two cells
    EXPECT_EQ(made[2]->city2, &gamma);
    EXPECT_TRUE(log.Contains("ERROR CITY NOT FOUND: Atlantis as stated in connections.csv was not found in cities.csv"));
    EXPECT_TRUE(log.Contains("ERROR CITY NOT FOUND: Nowhere as stated in connections.csv was not found in cities.csv"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);

    // Built once: a second load changes nothing.
    ConnectionController::LoadFromCSV();
    EXPECT_EQ(ConnectionController::listConnections.size(), 3u);
}

namespace {

struct FakeFuse : FuseHooks {
    engine::SceneObject* StartFuse(Vec3 position) override
    {
        object = &engine::SceneObject::Create("Fuse");
        object->GetNode().SetPosition(position);
        return object;
    }
    void StopFuse(engine::SceneObject&) override { stopped = true; }
    engine::SceneObject* object = nullptr;
    bool stopped = false;
};

} // namespace

TEST_F(ConnectionTest, UnlockBurnsTheFuseToTheOtherEndThenUnlocks)
{
    RecordingSounds sound;
    FakeFuse fuse;
    Hook<SoundHooks>::Set(&sound);
    Hook<FuseHooks>::Set(&fuse);
    controller->matUnlockFromDotted = std::make_shared<engine::Material>("Globe/Route", "FromDotted");
    City& a = MakeCity("A", 0, 0);
    City& b = MakeCity("B", 0, 60); // 6.28 units apart: the fuse burns for the longest 5 s
    Connection& line = Join(a, b, 10);
    GameState::currentCity = &b;

    ConnectionController::StartUnlockConnection(line, b, false);
    EXPECT_TRUE(line.unlockInProgress);
    EXPECT_EQ(sound.played, std::vector<std::string> {"SND_FUSELOOP"});
    ASSERT_NE(line.matInstance, nullptr);
    EXPECT_FLOAT_EQ(line.matInstance->GetFloat("_Reverse"), 1); // burns from the second city
    EXPECT_FLOAT_EQ(line.matInstance->GetFloat("_Length"), line.km * 0.01f);
    EXPECT_EQ(line.step, 1);

    Step(150); // 2.5 s
    EXPECT_TRUE(line.locked);
    EXPECT_NEAR(line.matInstance->GetFloat("_Solid"), 0.5f, 0.01f);
    const Vec3 halfway = GeoPos::LerpDirect(b.geopos, a.geopos, 0.5f).GetWorldPos();
    EXPECT_NEAR(engine::math::Distance(fuse.object->GetNode().Position(), halfway), 0, 0.05f);
    EXPECT_NEAR(engine::math::Dot(fuse.object->GetNode().Forward(), engine::math::Normalized(-halfway)), 1, 1e-3);

    Step(160);
    EXPECT_FALSE(line.locked);
    EXPECT_FALSE(line.unlockInProgress);
    EXPECT_FLOAT_EQ(line.matInstance->GetFloat("_Solid"), 1);
    EXPECT_TRUE(fuse.stopped);
    EXPECT_EQ(fuse.object->GetNode().Position(), Vec3(0));
    EXPECT_EQ(sound.played.back(), "SND_CONNECTION_CREATE_DONE");
    Hook<FuseHooks>::Reset();
}
