/*
 * Checks the life of a pooled gem: it is spawned above the player, from the sky or from the
 * ground, is picked up by countdown or tap, and then adds one to the gem count and goes back to
 * the pool. Pickups are timed by stepping frames, whereas the test moves the wall clock forward
 * itself to give placed gems different ages. A pool with no free gem reuses one that was already
 * placed.
 */
#include "PickupFixture.h"

#include "characters/Gem.h"
#include "characters/GemController.h"

#include "world/GeoPos.h"

#include "core/StatusBarHooks.h"

#include "engine/base/WallClock.h"

using namespace game;

namespace {

// Only ShowGemsUI is counted. GetUINode has no node to give, so pickups here have to finish
// without one from the bar.
class CountingBar final : public StatusBarHooks {
public:
    void UpdateMoney() override {}
    void PulseMoney() override {}
    void UpdateGems() override {}
    void PulseGems() override {}
    void UpdateTokens() override {}
    void PulseTokens(bool) override {}
    void ChangeColorOfTokens(bool) override {}
    void UpdateStars() override {}
    void PulseStar(int, bool) override {}
    void RefreshFromGameState() override {}
    void UpdateLevel() override {}
    void EnterPhase(int) override {}
    void ShowGemsUI() override { ++gemsShown; }
    engine::Node* GetUINode(UIElement) override { return nullptr; }
    int gemsShown = 0;
};

class GemTest : public PickupFixture {
protected:
    GemTest() { Hook<StatusBarHooks>::Set(&bar); }

    engine::SceneObject& Pool(int gems) { return MakePool<GemController, Gem>("Gems", gems); }

    // Frames until the gem count changes; -1 when it does not within the limit.
    int FramesUntilGem(int limit = 600)
    {
        const int before = GameState::GetNumGems();
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (GameState::GetNumGems() != before)
                return frame;
        }
        return -1;
    }

    CountingBar bar;
    const GeoPos above {48.85f, 2.35f, 0.4f};
};

TEST_F(GemTest, AboveThePlayerCollectsItselfAndCreditsOnce)
{
    struct Case {
        bool orbit;
        float creditAfter;
    };
    for (const Case c : {Case {false, Gem::PickupSeconds}, Case {true, Gem::OrbitPickupSeconds}}) {
        GemController::Reset();
        GameState::Reset();
        sound.played.clear();
        engine::SceneObject& pool = Pool(2);
        Gem* gem = GemController::SpawnGemAbovePlayer(above);
        ASSERT_NE(gem, nullptr);
        // Having something to circle is what gives a gem the orbit duration; the pool object
        // merely serves as that centre.
        if (c.orbit)
            gem->pivotRotateAround = &pool;
        EXPECT_EQ(sound.Count("SND_COIN_POPUP"), 1);
        // The countdown lasts about 1.5 seconds: the gem is still idle at 1.45 and clicked at
        // 1.55. By then some 0.05 of the pickup has passed, hence creditAfter - 0.05 below.
        StepSeconds(1.45f);
        EXPECT_EQ(gem->state, Gem::State::IDLE);
        StepSeconds(0.1f);
        EXPECT_EQ(gem->state, Gem::State::CLICKED);
        // A gem in pickup can no longer be found by its pivot, so a tap looked up that way does
        // not reach it again.
        EXPECT_EQ(GemController::FindGemByPivot(gem->GetNode()), nullptr);
        const int frames = FramesUntilGem();
        EXPECT_NEAR(frames * FrameStep, c.creditAfter - 0.05f, 0.1f) << c.orbit;
        EXPECT_EQ(GameState::GetNumGems(), 1);
        EXPECT_EQ(gem->state, Gem::State::COLLECTED);
        EXPECT_FALSE(gem->Object().ActiveSelf());
        EXPECT_EQ(GemController::unusedGems.back(), gem);
        EXPECT_EQ(sound.Count("SND_STAR_CASH"), 1);
        StepSeconds(3);
        EXPECT_EQ(GameState::GetNumGems(), 1);
        engine::SceneObject::Destroy(pool);
        Runtime().FlushRemovals();
    }
    EXPECT_EQ(bar.gemsShown, 2);
}

TEST_F(GemTest, TapBeforeTheCountdownCreditsExactlyOne)
{
    Pool(1);
    Gem* gem = GemController::SpawnGemAbovePlayer(above);
    StepSeconds(1);
    ASSERT_EQ(GemController::FindGemByPivot(gem->GetNode()), gem);
    // Tapped at 1 second, half a second before the countdown would collect it. The 3 seconds
    // stepped after the credit run past that moment, so a second credit would show.
    gem->CollectFromGround();
    EXPECT_NEAR(FramesUntilGem() * FrameStep, Gem::TapPickupSeconds, 2 * FrameStep);
    StepSeconds(3);
    EXPECT_EQ(GameState::GetNumGems(), 1);
}

TEST_F(GemTest, SkyGemWaitsForATap)
{
    Pool(1);
    GemController::SpawnGemFromSky(above);
    EXPECT_EQ(FramesUntilGem(900), -1);
}

TEST_F(GemTest, FullPoolTakesTheOldestPlacedGem)
{
    Pool(2);
    Gem* first = GemController::SpawnGemFromGround(above);
    // Gives the two gems different ages; the sky spawn below finds no free gem and must take the
    // older one, without crediting it.
    engine::WallClock::Advance(5);
    GemController::SpawnGemFromGround(above);
    engine::WallClock::Advance(5);
    const GeoPos elsewhere(10, 20);
    EXPECT_EQ(GemController::SpawnGemFromSky(elsewhere), first);
    EXPECT_EQ(first->geopos, elsewhere);
    EXPECT_EQ(GemController::activeGems.size(), 2u);
    EXPECT_EQ(GameState::GetNumGems(), 0);
}

TEST_F(GemTest, AfterHideAllFreeGemsFirstThenTheEarliestDissolved)
{
    Pool(3);
    Gem* a = GemController::SpawnGemFromGround(above);
    Gem* b = GemController::SpawnGemFromGround(above);
    GemController::HideAllGems();
    EXPECT_EQ(a->state, Gem::State::OFF);
    // Two of the three gems have been hidden, so the untouched third goes first, and then a before
    // b, in the order they were placed.
    Gem* free = GemController::SpawnGemFromGround(above);
    EXPECT_NE(free, a);
    EXPECT_NE(free, b);
    EXPECT_EQ(GemController::SpawnGemFromGround(above), a);
    EXPECT_EQ(GemController::SpawnGemFromGround(above), b);
}

TEST_F(GemTest, EmptyPoolYieldsNone)
{
    Pool(0);
    EXPECT_EQ(GemController::SpawnGemAbovePlayer(above), nullptr);
}

} // namespace
