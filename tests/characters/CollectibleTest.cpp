/*
 * Checks what Collectible gives to everything that walks on the globe: when a conversation is
 * allowed, the reported speed and heading, the release of a reservation, membership in a mission,
 * and turning and placing on the curved ground. The tests build a bare Walker at a chosen
 * position, set its public fields, step frames and read the fields or the node's rotation back.
 * Where the walker asks the rest of the game, a Stub or a hand-made camera and menu answer.
 */
#include "CharacterFixture.h"

#include "characters/Collectible.h"

#include "world/GeoPos.h"
#include "world/WalkerHooks.h"

#include "core/Hook.h"

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

using namespace game;
using engine::Vec3;

namespace {

class Walker : public Collectible {
public:
    using Collectible::Tick;
};

// Says yes to any party question and records the released tasks in order. The tests keep it as a
// local variable, so they have to clear the hook before it goes out of scope.
class Stub final : public WalkerHooks {
public:
    bool IsInPartyOrGroup(const Mission&, const Mission&, const Collectible&) override { return true; }
    void ReleaseReservation(Task& task) override { released.push_back(&task); }
    std::vector<Task*> released;
};

class CollectibleTest : public CharacterFixture {
protected:
    Walker& MakeWalker(Vec3 at)
    {
        auto& object = engine::SceneObject::Create("Walker");
        object.GetNode().SetPosition(at);
        return object.AddComponent<Walker>();
    }
    void MakeCamera(float altitude)
    {
        auto& rig = engine::SceneObject::Create("Rig");
        // The object is inactive before the controller is added, and the instance is set by hand.
        // The tests need its fields, not a running camera.
        rig.SetActive(false);
        CameraController::instance = &rig.AddComponent<CameraController>();
        CameraController::instance->cameraGeoPos = GeoPos(0, 0, altitude);
    }
    void MakeMenu(Menu::State state)
    {
        auto& object = engine::SceneObject::Create("Menu");
        object.SetActive(false);
        Menu::instance = &object.AddComponent<Menu>();
        Menu::SetState(state);
    }
};

TEST_F(CollectibleTest, ConversationsNeedTheCameraCloseOnTheBoardAndAMenuStateThatAllowsThem)
{
    using A = Collectible::Action;
    using S = Menu::State;
    struct Case {
        float dist;
        float altitude;
        S state;
        A action;
        bool allowed;
    };
    // The limits are exclusive: 1.49 may start a conversation and 1.5 may not. One already running
    // bears more distance and goes on at 1.9. The menu state matters by action too: a cut scene
    // blocks a start but lets a conversation continue. The last row passes a value outside the
    // named actions, which is refused even close by.
    const Case cases[] = {
        {1.49f, 6, S::Overview_Travel, A::START_CONVERSATION, true},
        {1.5f, 6, S::Overview_Travel, A::START_CONVERSATION, false},
        {1.49f, 6, S::CutScene, A::START_CONVERSATION, false},
        {1.49f, 6, S::Tutorial, A::RESUME_CONVERSATION, true},
        {1.9f, 6, S::CutScene, A::CONTINUE_CONVERSATION, true},
        {2.0f, 6, S::CityArrival, A::CONTINUE_CONVERSATION, false},
        {1.0f, 6, S::Question, A::CONTINUE_CONVERSATION, false},
        {0.5f, 12, S::QuestApproach, A::START_CONVERSATION, false}, // the camera is in space
        {0.5f, 6, S::QuestApproach, A(7), false},
    };
    MakeMenu(S::Overview_Travel);
    MakeCamera(6);
    const Vec3 ground = GeoPos(0, 0, 0).GetWorldPos();
    // A unit vector at right angles to the ground point, so side * dist puts the walker exactly
    // dist away from the spot below the camera.
    const Vec3 side = engine::math::Normalized(engine::math::Cross(ground, Vec3(0, 1, 0)));
    for (const Case& c : cases) {
        CameraController::instance->cameraGeoPos = GeoPos(0, 0, c.altitude);
        Menu::SetState(c.state);
        Walker& walker = MakeWalker(ground + side * c.dist);
        EXPECT_EQ(walker.CanPerformAction(c.action), c.allowed) << "distance " << c.dist << ", action " << int(c.action);
    }
}

TEST_F(CollectibleTest, AStandingWalkerReportsNoSpeedAndAShortForwardAMovedOneItsVelocity)
{
    Walker& walker = MakeWalker(Vec3(0, 6, 0));
    // With the last position set to the present one, the first frame sees no movement. Left at
    // another value, it would be taken for a jump and reported as speed.
    walker.lastPos = Vec3(0, 6, 0);
    Step();
    EXPECT_EQ(walker.currentSpeed, Vec3(0));
    // The heading of a standing walker is its forward vector shortened to 0.01. It still tells a
    // direction without being a zero vector, and its length differs from the 1 of a walker that
    // moves.
    EXPECT_NEAR(engine::math::Length(walker.currentDirection), 0.01f, 1e-6f);
    EXPECT_NEAR(engine::math::Dot(walker.currentDirection, walker.GetNode().Forward()), 0.01f, 1e-6f);

    walker.GetNode().SetPosition(Vec3(0.1f, 6, 0));
    Step();
    // A move of 0.1 within one frame gives a speed of 0.1 / FrameStep, while the direction is
    // normalized to 1. The last position has caught up afterwards, ready for the next frame.
    EXPECT_NEAR(walker.currentSpeed.x, 0.1f / FrameStep, 1e-2f);
    EXPECT_NEAR(walker.currentDirection.x, 1, 1e-5f);
    EXPECT_EQ(walker.lastPos, Vec3(0.1f, 6, 0));
}

TEST_F(CollectibleTest, AReservationLastsUntilTheWalkersNextStep)
{
    Stub stub;
    Hook<WalkerHooks>::Set(&stub);
    Walker& walker = MakeWalker(Vec3(0, 6, 0));
    // The address serves as an identity. Stub stores it and compares nothing behind it, so no real
    // Task is needed.
    Task* task = reinterpret_cast<Task*>(&stub);
    walker.reservedBy = task;
    Step();
    EXPECT_EQ(walker.reservedBy, nullptr);
    ASSERT_EQ(stub.released.size(), 1u);
    EXPECT_EQ(stub.released[0], task);
    Hook<WalkerHooks>::Reset();
}

TEST_F(CollectibleTest, AWalkerWithoutAMissionIsPartOfNone)
{
    Stub stub; // would place it in any party
    Hook<WalkerHooks>::Set(&stub);
    Walker& walker = MakeWalker(Vec3(0, 6, 0));
    const Mission* mission = reinterpret_cast<const Mission*>(&stub);
    // The stub would say yes, so a no here shows that a walker without a current mission is turned
    // down whatever the hook would answer.
    EXPECT_FALSE(walker.IsPartOfMission(*mission));
    walker.currentMission = const_cast<Mission*>(mission);
    EXPECT_TRUE(walker.IsPartOfMission(*mission));
    Hook<WalkerHooks>::Reset();
}

TEST_F(CollectibleTest, TurningTowardsItselfStraightUpOrANearPointLeavesTheRotation)
{
    // Turning runs as a tween, so an object with MiniTween has to be in the scene; the Step after
    // it lets it start before the first turn.
    engine::SceneObject::Create("Tweens").AddComponent<MiniTween>();
    Step();
    Walker& walker = MakeWalker(Vec3(0, 6, 0));
    const engine::Quat before = walker.GetNode().Rotation();
    // The targets are the walker's own place, a point straight above, one straight below through
    // the globe's centre, and one 0.005 to the side. None gives a usable heading along the ground,
    // so the rotation must stay exactly equal.
    for (const Vec3 target : {Vec3(0, 6, 0), Vec3(0, 9, 0), Vec3(0, -6, 0), Vec3(0.005f, 6, 0)}) {
        walker.TurnTowards(target);
        Step(10);
        EXPECT_EQ(walker.GetNode().Rotation(), before) << target.x << ", " << target.y;
    }
    walker.TurnTowards(Vec3(1, 6, 0));
    Step(10);
    EXPECT_NEAR(walker.GetNode().Forward().x, 1, 1e-4f) << "a real target turns it within 0.1 s";
}

TEST_F(CollectibleTest, PlacingKeepsTheHeadingUprightOnTheNewSpot)
{
    Walker& walker = MakeWalker(Vec3(0, 6, 0));
    walker.GetNode().LookAt(Vec3(0, 6, 1), Vec3(0, 1, 0));
    walker.PlaceAt(Vec3(6, 0, 0));
    // At (6, 0, 0) the upward direction is +x. The old heading +z already runs along the ground
    // there, so it comes through the move unchanged while the body tips upright.
    EXPECT_NEAR(engine::math::Dot(walker.GetNode().Up(), Vec3(1, 0, 0)), 1, 1e-5f);
    EXPECT_NEAR(walker.GetNode().Forward().z, 1, 1e-5f);
}

} // namespace
