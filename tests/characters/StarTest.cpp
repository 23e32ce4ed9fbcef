/*
 * Steps the game frame by frame to follow a star from spawn through automatic pickup to its credit
 * in GameState::numTotalStars. The pool tests draw bare stars from StarController's static free
 * list and read each star's state between steps. The queue test instead builds a small sprite tree
 * for StarAnimController and calls its step callback by hand, and the last test flies the shipped
 * star template round a pivot. Time advances in whole frames, so durations are compared with a
 * tolerance.
 */
#include "PickupFixture.h"

#include "characters/Star.h"
#include "characters/StarAnimController.h"
#include "characters/StarController.h"
#include "globe/GlobeComponents.h"

#include "world/GeoPos.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"

#include <cmath>
#include <vector>

using namespace game;

namespace {

class StarTest : public PickupFixture {
protected:
    engine::SceneObject& Pool(int stars) { return MakePool<StarController, Star>("Stars", stars, false); }

    // Seconds until the star total changes, by whole frames; -1 when it does not within the limit.
    float SecondsUntilStars(int limit = 600)
    {
        // Measured against the total at the call, so stars credited earlier do not matter and a
        // credit of any size ends the wait.
        const int before = GameState::numTotalStars;
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (GameState::numTotalStars != before)
                return float(frame) * FrameStep;
        }
        return -1;
    }

    const GeoPos above {48.85f, 2.35f, 0.4f};
};

TEST_F(StarTest, PoolKeepsStarsAsAuthored)
{
    Pool(2);
    EXPECT_EQ(StarController::unusedStars.size(), 2u);
    EXPECT_FALSE(StarController::unusedStars[0]->Object().ActiveSelf());
}

TEST_F(StarTest, AboveThePlayerCollectedAfterHalfASecondAndCreditedAfterItsPickup)
{
    engine::SceneObject& pool = Pool(2);
    struct Case {
        engine::SceneObject* orbit;
        float creditAfter;
    };
    // The same run is timed twice: without an object to circle, where the credit is due after
    // PickupSeconds, and round the pool's own object, where it is due after OrbitPickupSeconds.
    for (const Case c : {Case {nullptr, Star::PickupSeconds}, Case {&pool, Star::OrbitPickupSeconds}}) {
        // Each pass expects a total of exactly 1, so the first pass's credit must be gone before
        // the second begins.
        GameState::Reset();
        Star* star = StarController::SpawnStarAbovePlayer(above, c.orbit);
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->value, 1);
        EXPECT_FALSE(star->isGold);
        // The two checks bracket the half second: still IDLE at about 0.45 s, CLICKED at about
        // 0.55 s.
        StepSeconds(0.45f);
        EXPECT_EQ(star->state, Star::State::IDLE);
        StepSeconds(0.1f);
        EXPECT_EQ(star->state, Star::State::CLICKED);
        // Pickup began at about 0.5 s and the clock stands at about 0.55 s, so 0.05 s of it is
        // already spent; the tolerance covers the rounding to frames.
        EXPECT_NEAR(SecondsUntilStars(), c.creditAfter - 0.05f, 0.05f);
        EXPECT_EQ(GameState::numTotalStars, 1);
        EXPECT_EQ(star->state, Star::State::COLLECTED);
        EXPECT_EQ(StarController::unusedStars.back(), star);
    }
}

TEST_F(StarTest, TwoStarsOfOneFrameAreCollectedAFrameApart)
{
    Pool(2);
    // Both spawn before the next Step, so they are equally old and the gap measured below cannot
    // come from their spawn times.
    Star* first = StarController::SpawnStarFromGround(above, nullptr, false);
    Star* second = StarController::SpawnStarFromGround(above, nullptr, false);
    EXPECT_EQ(sound.Count("SND_STAR_POPUP"), 2);
    int firstFrame = 0;
    int secondFrame = 0;
    // Gives up after 59 frames; secondFrame is then still 0 and the comparison at the end fails.
    for (int frame = 1; frame < 60 && !secondFrame; ++frame) {
        Step();
        // Notes the first CLICKED frame alone, since the star remains in that state for later
        // frames too.
        if (!firstFrame && first->state == Star::State::CLICKED)
            firstFrame = frame;
        if (second->state == Star::State::CLICKED)
            secondFrame = frame;
    }
    ASSERT_GT(firstFrame, 0);
    EXPECT_EQ(secondFrame, firstFrame + 1);
}

TEST_F(StarTest, GoldLookAndValueReachTheCredit)
{
    Pool(1);
    Star& star = *StarController::unusedStars[0];
    auto& renderer = star.Object().AddComponent<engine::MeshRenderer>();
    // The pool's star gets its renderer and two separate materials by hand; the materials are
    // compared by pointer, which tells the looks apart.
    star.model = &renderer;
    star.matGreen = std::make_shared<engine::Material>();
    star.matGold = std::make_shared<engine::Material>();
    // With a pool of one, this spawn can hand out no star but the one prepared above.
    StarController::SpawnStarAbovePlayer(above, nullptr);
    EXPECT_EQ(renderer.SharedMaterial(), star.matGreen);
    star.SetColor(true);
    // Set after the spawn, which leaves a value of 1; the total of 2 below shows that the credit
    // uses the value held at pickup.
    star.value = 2;
    EXPECT_EQ(renderer.SharedMaterial(), star.matGold);
    SecondsUntilStars();
    EXPECT_EQ(GameState::numTotalStars, 2);
    EXPECT_EQ(sound.Count("SND_STAR_CASH"), 1);
}

TEST_F(StarTest, NoFreeStarYieldsNoneAndDissolvedStarsStayPlaced)
{
    Pool(1);
    Star* star = StarController::SpawnStarFromGround(above, nullptr, true);
    star->autoCollectTimer = 0;
    StarController::HideAllCoins();
    EXPECT_EQ(star->state, Star::State::OFF);
    // The star is OFF but has not returned to the free list, so the pool of one has nothing left
    // to give.
    EXPECT_EQ(StarController::SpawnStarAbovePlayer(above, nullptr), nullptr);
    EXPECT_EQ(StarController::FindStarByPivot(star->GetNode()), star);
}

TEST_F(StarTest, QueueMergesOneStarPerStep)
{
    engine::SceneObject& area = engine::SceneObject::Create("StarArea");
    // The controller is handed no references, so these names and the parentage are what connects
    // it to its sprites.
    engine::SceneObject& merge = engine::SceneObject::Create("SPR_MERGE_STAR", &area.GetNode());
    engine::SceneObject& queue = engine::SceneObject::Create("Queue", &area.GetNode());
    std::vector<engine::SceneObject*> extras;
    for (int i = 1; i <= 3; ++i)
        extras.push_back(&engine::SceneObject::Create("SPR_EXTRA_STAR" + std::to_string(i), &queue.GetNode()));
    auto& anim = queue.AddComponent<StarAnimController>();
    GameState::starsEarnedButNotYetAdded = 2;

    // Two queued stars show the first two extras and leave the third hidden, while the merge star
    // waits hidden at x = -150.
    anim.AddStarsToQueue(2);
    EXPECT_FALSE(merge.ActiveSelf());
    EXPECT_EQ(merge.GetNode().LocalPosition(), engine::Vec3(-150, 0, 0));
    EXPECT_TRUE(extras[0]->ActiveSelf());
    EXPECT_TRUE(extras[1]->ActiveSelf());
    EXPECT_FALSE(extras[2]->ActiveSelf());
    EXPECT_EQ(extras[1]->GetNode().LocalPosition(), engine::Vec3(-70, 0, 0));

    // Called directly in place of a finished animation step; each call moves one star from the
    // owed count to the total.
    anim.OnQueueStepDone();
    anim.OnQueueStepDone();
    EXPECT_EQ(GameState::numTotalStars, 2);
    EXPECT_EQ(GameState::starsEarnedButNotYetAdded, 0);
    EXPECT_EQ(anim.numStarsInQueue, 0);
    EXPECT_TRUE(merge.ActiveSelf());
    EXPECT_FALSE(extras[0]->ActiveSelf());
    // The merge star is still visible after the last credit. One more step with an empty queue
    // hides it and must add nothing to the total.
    anim.OnQueueStepDone();
    EXPECT_FALSE(merge.ActiveSelf());
    EXPECT_EQ(GameState::numTotalStars, 2);
}

} // namespace

TEST_F(StarTest, ShippedStarCirclesItsPivotWhileItIsPickedUp)
{
    RegisterGlobeComponents(); // the flying blend
    engine::SceneObject& root = engine::SceneObject::Create("Stars");
    root.AddComponent<StarController>();
    ASSERT_NE(engine::Resources::Instantiate("templates/pickups/Star", &root.GetNode()), nullptr);
    Step();
    engine::SceneObject& pivot = engine::SceneObject::Create("RoundPanel");
    // Away from the origin, so a star that circled the origin would fail the distance check.
    pivot.GetNode().SetPosition({0, 0, 5});
    Star* star = StarController::SpawnStarFromGround(above, &pivot, false);
    ASSERT_NE(star, nullptr);
    star->Collect();
    StepSeconds(0.5f);
    const engine::Node* model = star->GetNode().Find("Cylinder/Model");
    ASSERT_NE(model, nullptr);
    std::vector<engine::Vec3> offsets;
    // Samples the model 0.5, 0.8, 1.1 and 1.4 s after Collect.
    for (int i = 0; i < 4; ++i) {
        offsets.push_back(model->Position() - pivot.GetNode().Position());
        StepSeconds(0.3f);
    }
    for (const engine::Vec3 offset : offsets) {
        EXPECT_LT(engine::math::Length(offset), 0.6f) << "the star stays round the pivot";
        // The distance in x and z alone, so height above the pivot cannot pass for circling.
        EXPECT_GT(std::hypot(offset.x, offset.z), 0.03f) << "and off its axis";
    }
    EXPECT_GT(engine::math::Length(offsets[0] - offsets[1]), 0.05f) << "it moves round";
    EXPECT_GT(offsets[3].y, offsets[0].y) << "and rises";
}
