/*
 * Checks the coin pool and the life of its coins: spawning from the ground, the sky or a fountain,
 * collecting by tap or by themselves, and the burst into mini coins that credit money or tokens
 * when they reach the purse. Each test builds a pool of known size, calls CoinController's static
 * functions and mostly advances frames with Step or StepSeconds. Results are read from the static
 * coin list, GameState and the recorded sounds. Many tests name coins by index, so they also rely
 * on the order in which the pool hands coins out.
 */
#include "PickupFixture.h"

#include "characters/Coin.h"
#include "characters/CoinController.h"

#include "world/GeoManager.h"
#include "world/GeoPos.h"
#include "world/GeoSpot.h"

#include "engine/base/WallClock.h"

#include <algorithm>

using namespace game;

namespace {

class CoinTest : public PickupFixture {
protected:
    engine::SceneObject& Pool(int coins) { return MakePool<CoinController, Coin>("Coins", coins); }

    // Returns a snapshot in pool order. It does not follow later state changes, so a loop that
    // waits for landings has to call it again.
    static std::vector<Coin*> Flying()
    {
        std::vector<Coin*> flying;
        for (Coin* coin : CoinController::coins)
            if (coin->state == Coin::State::FLYING_TO_PURSE)
                flying.push_back(coin);
        return flying;
    }

    // The money after each frame in which it changed, until nothing flies.
    std::vector<int> CreditsUntilLanded(bool tokens)
    {
        // Holds the differences, not the balances: money going 50, 100, 120 gives 50, 50, 20. As
        // the count starts from 0, the balance must be zero when this is called.
        std::vector<int> steps;
        int last = 0;
        // The limit of 600 frames ends the loop if a coin does not land, so the test fails on its
        // sums instead of hanging. With nothing in flight at the start the result is empty.
        for (int frame = 0; frame < 600 && !Flying().empty(); ++frame) {
            Step();
            const int now = tokens ? GameState::GetNumTokens() : GameState::GetMoney();
            if (now != last)
                steps.push_back(now - last);
            last = now;
        }
        return steps;
    }

    const GeoPos paris {48.85f, 2.35f};
};

TEST_F(CoinTest, PoolTakesItsChildrenInactive)
{
    Pool(3);
    ASSERT_EQ(CoinController::coins.size(), 3u);
    for (const Coin* coin : CoinController::coins) {
        EXPECT_EQ(coin->state, Coin::State::OFF);
        EXPECT_FALSE(coin->Object().ActiveSelf());
    }
}

TEST_F(CoinTest, PickupSplitsIntoMiniCoinsThatCreditOnArrival)
{
    // The shares are listed in pool order. The size is the scale of one mini coin: half when the
    // pickup splits into several, full when it stays in one piece.
    struct Case {
        int total;
        bool tokens;
        std::vector<int> shares;
        float size;
    };
    // Money splits in units of 50 and tokens in units of 1, with the remainder as the last share:
    // 120 gives 50, 50 and 20, while 30 stays whole. A total of 0 makes no mini coin, yet the
    // collect sound is still expected once.
    const Case cases[] = {
        {120, false, {50, 50, 20}, 0.5f},
        {30, false, {30}, 1},
        {3, true, {1, 1, 1}, 0.5f},
        {1, true, {1}, 1},
        {0, false, {}, 1},
    };
    // One pool serves all the cases, which works because each case ends with its coins back at
    // OFF. The largest case needs three of the six.
    engine::SceneObject& pool = Pool(6);
    for (const Case& c : cases) {
        // The balance goes back to zero because CreditsUntilLanded counts from 0, and the recorded
        // sounds are cleared so that the counts below belong to this case alone.
        GameState::Reset();
        sound.played.clear();
        CoinController::CreateMultiCoinPickup(pool.GetNode(), c.total, c.tokens ? 1 : 50, c.tokens);
        std::vector<int> shares;
        for (const Coin* coin : Flying()) {
            shares.push_back(coin->amount);
            EXPECT_FLOAT_EQ(coin->GetNode().LocalScale().x, c.size) << c.total;
            EXPECT_EQ(coin->mode, Coin::Mode::MINI_COIN);
            EXPECT_EQ(coin->is_token, c.tokens);
        }
        EXPECT_EQ(shares, c.shares) << c.total;
        EXPECT_EQ(sound.Count("SND_COIN_COLLECT"), 1);
        EXPECT_EQ(GameState::GetMoney() + GameState::GetNumTokens(), 0) << "nothing is credited at the burst";

        std::vector<int> credits = CreditsUntilLanded(c.tokens);
        std::vector<int> expected = c.shares;
        std::sort(credits.begin(), credits.end());
        std::sort(expected.begin(), expected.end());
        // Arrivals in one frame may merge; with the same start they arrive apart or together, never lost.
        int sum = 0;
        for (int credit : credits)
            sum += credit;
        EXPECT_EQ(sum, std::max(0, c.total)) << c.total;
        // The arrival sound is counted per mini coin, not per change of the balance, so two coins
        // landing in one frame still make two sounds.
        EXPECT_EQ(sound.Count(c.tokens ? "SND_TOKEN_INCREASE" : "SND_COIN_CASH"), int(c.shares.size()));
        for (const Coin* coin : CoinController::coins)
            EXPECT_EQ(coin->state, Coin::State::OFF);
    }
}

TEST_F(CoinTest, MoneyRisesByEachShareNeverAllAtOnce)
{
    engine::SceneObject& pool = Pool(4);
    CoinController::CreateMultiCoinPickup(pool.GetNode(), 120, 50, false);
    const auto flying = Flying();
    ASSERT_EQ(flying.size(), 3u);
    // Held apart so that they land in separate frames.
    flying[1]->direction = engine::Vec3(0);
    flying[1]->GetNode().SetPosition(engine::Vec3(0, 30, 0));
    flying[2]->GetNode().SetPosition(engine::Vec3(0, 60, 0));
    // The start positions are taken after the moves above. Taken earlier, they would still name
    // the places where the burst put the coins.
    for (Coin* coin : flying)
        coin->startPos = coin->GetNode().Position();
    // The first coin stays near and the others wait at heights 30 and 60, so they land in list
    // order and the credits can be compared exactly, without sorting. A merged landing would show
    // as 100 or 70 here.
    const std::vector<int> credits = CreditsUntilLanded(false);
    EXPECT_EQ(credits, (std::vector<int> {50, 50, 20}));
}

TEST_F(CoinTest, EmptyPoolCreditsAtOnce)
{
    engine::SceneObject& pool = Pool(0);
    // With no coin to carry the shares, the whole 120 is credited inside the call. No frame is
    // stepped before the check.
    CoinController::CreateMultiCoinPickup(pool.GetNode(), 120, 50, false);
    EXPECT_EQ(GameState::GetMoney(), 120);
    // Nothing is checked after this call; it has to return with an empty pool. SpawnFloatingCoin
    // below answers null in that case, so its callers must expect null.
    CoinController::SpawnCoinFromGround(paris, 50);
    EXPECT_EQ(CoinController::SpawnFloatingCoin(paris, 50), nullptr);
}

TEST_F(CoinTest, PrizeCoinCollectsItselfAfterHalfASecond)
{
    Pool(4);
    CoinController::SpawnCoinFromGround(paris, 80);
    Coin* prize = CoinController::coins[0];
    EXPECT_EQ(prize->state, Coin::State::SPAWNING);
    EXPECT_EQ(prize->mode, Coin::Mode::AUTOCOLLECT);
    EXPECT_EQ(sound.Count("SND_COIN_POPUP"), 1);
    // The two waits enclose the half second: at 0.45 s the coin still shows, at 0.55 s it is gone.
    StepSeconds(0.45f);
    EXPECT_TRUE(prize->IsActive());
    StepSeconds(0.1f);
    EXPECT_FALSE(prize->IsActive());
    EXPECT_EQ(prize->state, Coin::State::ON) << "an automatic pickup leaves the state";
    // Two mini coins for 80 fit the split into units of 50, as 50 and 30. The pool of four has
    // room for them beside the prize itself.
    EXPECT_EQ(Flying().size(), 2u);
}

TEST_F(CoinTest, TapCollectsAManualCoinOnce)
{
    Pool(4);
    CoinController::SpawnCoinFromSky(paris, 100, false);
    Coin* coin = CoinController::coins[0];
    // A coin fresh from the sky cannot be collected in the call that spawns it; one frame has to
    // pass first.
    EXPECT_FALSE(coin->CanCollect());
    Step();
    ASSERT_TRUE(coin->CanCollect());
    ASSERT_EQ(CoinController::FindCoinByPivot(coin->GetNode()), coin);
    coin->Collect();
    EXPECT_EQ(coin->state, Coin::State::COLLECTING);
    // The lookup by pivot stops finding the coin once it is being collected, so a second tap on
    // the same node gets no coin to collect.
    EXPECT_EQ(CoinController::FindCoinByPivot(coin->GetNode()), nullptr);
    // Five seconds cover both the pickup and the flight of the mini coins. A balance of exactly
    // 100 then shows that the coin was credited once.
    StepSeconds(5);
    EXPECT_EQ(GameState::GetMoney(), 100);
}

TEST_F(CoinTest, FullPoolTakesBackTheOldestManualCoinUncredited)
{
    Pool(3);
    for (int i = 0; i < 3; ++i) {
        // The amounts 10, 11 and 12 tell the coins apart. As the clock moves on after each spawn,
        // their ages at the fourth spawn are about 30, 20 and 10 seconds, which makes coins[0] the
        // oldest.
        CoinController::SpawnCoinFromSky(paris, 10 + i, false);
        engine::WallClock::Advance(10);
    }
    Step();
    CoinController::SpawnCoinFromSky(GeoPos(0, 0), 99, false);
    ASSERT_EQ(CoinController::coins.size(), 3u);
    // The oldest coin is used again in place: index 0 now carries 99, index 1 keeps its 11 and the
    // list still has three entries. The 10 it carried before is dropped, as the balance of zero
    // shows.
    EXPECT_EQ(CoinController::coins[0]->amount, 99);
    EXPECT_EQ(CoinController::coins[0]->state, Coin::State::SPAWNING);
    EXPECT_EQ(CoinController::coins[1]->amount, 11);
    EXPECT_EQ(GameState::GetMoney(), 0);
}

TEST_F(CoinTest, PoolGrowsByCopyWhenNoCoinCanBeTakenBack)
{
    Pool(2);
    // Both coins of the pool become prizes that collect themselves, and such coins are not taken
    // back for a new spawn.
    CoinController::SpawnCoinFromGround(paris, 10);
    CoinController::SpawnCoinFromGround(paris, 10);
    // Manual coins of age 0 never qualify either.
    CoinController::SpawnCoinFountain(paris, 3, 20, false, false);
    // The two prizes stay and the fountain adds three copies, which makes five. The first copies
    // are not taken back for the later ones either.
    ASSERT_EQ(CoinController::coins.size(), 5u);
    const Coin* copy = CoinController::coins[4];
    // A copy hangs below the same parent as the first coin and brings the Pivot child with it, so
    // it is built like the coins the pool started with.
    EXPECT_EQ(copy->GetNode().Parent(), CoinController::coins[0]->GetNode().Parent());
    EXPECT_EQ(copy->GetNode().Child(0).Name(), "Pivot");
    // The fountain's amount is the value of one coin, not a sum shared out among the three.
    EXPECT_EQ(copy->amount, 20);
    EXPECT_EQ(copy->mode, Coin::Mode::MANUAL_COLLECT);
}

TEST_F(CoinTest, FountainSpreadsEvenlyAndDrifts)
{
    Pool(4);
    CoinController::SpawnCoinFountain(paris, 4, 25, true, true);
    // The globe is centred on the origin, so the normalized world position is the upward direction
    // there. A direction whose dot product with it is 0 runs along the ground.
    const engine::Vec3 up = engine::math::Normalized(paris.GetWorldPos());
    for (int i = 0; i < 4; ++i) {
        const Coin& coin = *CoinController::coins[i];
        EXPECT_EQ(coin.mode, Coin::Mode::AUTOCOLLECT);
        EXPECT_TRUE(coin.is_token);
        EXPECT_NEAR(engine::math::Dot(coin.direction, up), 0, 1e-4f);
        // The remainder wraps the last coin round to the first. Four coins share the full circle,
        // so neighbours lie 360 / 4 = 90 degrees apart.
        const engine::Vec3 next = CoinController::coins[(i + 1) % 4]->direction;
        EXPECT_NEAR(engine::math::Angle(coin.direction, next), 90, 0.1f);
    }
    const engine::Vec3 before = CoinController::coins[0]->GetNode().Position();
    StepSeconds(0.5f);
    EXPECT_GT(engine::math::Distance(before, CoinController::coins[0]->GetNode().Position()), 0.1f);
    StepSeconds(5);
    // Four coins of 25 tokens each, all collected by themselves within the wait, give 100.
    EXPECT_EQ(GameState::GetNumTokens(), 100);
}

TEST_F(CoinTest, HideAllCoinsDissolvesTheShownCoinsToOff)
{
    Pool(4);
    CoinController::SpawnCoinFromSky(paris, 10, false);
    CoinController::SpawnCoinFromGround(paris, 10);
    Coin& sky = *CoinController::coins[0];
    Coin& prize = *CoinController::coins[1];
    // Picked up in the frame before the hiding, so it is not back in the pool yet.
    for (int frame = 0; frame < 60 && prize.IsActive(); ++frame)
        Step();
    ASSERT_FALSE(prize.IsActive());
    ASSERT_EQ(prize.state, Coin::State::ON);
    CoinController::HideAllCoins();
    // A coin still showing passes through DISSOLVING and stays active meanwhile. One already
    // picked up goes to OFF in the call itself, because dissolving would make it visible again.
    EXPECT_EQ(sky.state, Coin::State::DISSOLVING);
    EXPECT_TRUE(sky.IsActive());
    EXPECT_EQ(prize.state, Coin::State::OFF);
    EXPECT_FALSE(prize.IsActive()) << "a collected coin does not show again";
    StepSeconds(5);
    for (const Coin* coin : CoinController::coins)
        EXPECT_EQ(coin->state, Coin::State::OFF);
}

TEST_F(CoinTest, CollectedCoinsGoBackToThePool)
{
    Pool(4);
    CoinController::SpawnCoinFromGround(paris, 10);
    Coin& prize = *CoinController::coins[0];
    for (int frame = 0; frame < 60 && prize.IsActive(); ++frame)
        Step();
    ASSERT_FALSE(prize.IsActive());
    // A souvenir polls its income coin in the frame after the pickup: it must see it gone.
    CoinController::SpawnCoinFromSky(paris, 5, false);
    // Index 0 is the prize, not yet back in the pool, and index 1 is its mini coin, so the next
    // free coin is index 2.
    EXPECT_EQ(CoinController::coins[2]->amount, 5);
    EXPECT_FALSE(prize.IsActive());
    // Two more frames are enough for the prize to return to the pool. The next spawn then takes
    // index 0, although index 3 has not been used yet, because the pool is searched from its
    // start.
    Step(2);
    CoinController::SpawnCoinFromSky(paris, 7, false);
    EXPECT_EQ(prize.amount, 7) << "taken again from the pool, first in its order";
    EXPECT_EQ(prize.state, Coin::State::SPAWNING);

    // Each ground coin makes one mini coin: a token worth 1 or money worth 10.
    for (int fountain = 0; fountain < 50; ++fountain) {
        const bool tokens = fountain % 2 == 0;
        CoinController::SpawnCoinFountain(paris, 10, tokens ? 1 : 10, tokens, true);
        StepSeconds(6);
    }
    // The parts add up to 10 + 10 + 2 + 1 = 23. Coins that failed to return would make the list
    // grow with each of the fifty fountains and break this bound.
    EXPECT_LE(CoinController::coins.size(), 23u)
        << "a fountain's ten coins and their mini coins, the two coins lying and the prize's mini coin";
    EXPECT_EQ(GameState::GetNumTokens(), 25 * 10);
    // The 10 comes from the prize at the start, the rest from 25 money fountains of ten coins
    // worth 10. The sky coins of 5 and 7 are not collected, so they do not count.
    EXPECT_EQ(GameState::GetMoney(), 10 + 25 * 100);
}

TEST_F(CoinTest, MiniCoinPullGrowsEachSecond)
{
    engine::SceneObject& pool = Pool(1);
    CoinController::CreateMiniCoinPickup(engine::Vec3(0, 500, 0), 1, 1, false);
    Coin* coin = CoinController::coins[0];
    coin->direction = engine::Vec3(0);
    // Measures the pull, not the speed the coin has gathered: the direction is cleared, the clock
    // is set to the given age and one frame is stepped. What that frame added, divided by its
    // length, is the pull at that age.
    const auto speedAfter = [&](double second) {
        coin->direction = engine::Vec3(0);
        engine::WallClock::SetFixed(coin->timeOfCreation.AddSeconds(second));
        Step();
        return engine::math::Length(coin->direction) / FrameStep;
    };
    // The samples sit in the middle of the first, second and third second, away from the steps in
    // between, and find a pull of 2, 10 and 20.
    EXPECT_NEAR(speedAfter(0.5), 2, 0.1f);
    EXPECT_NEAR(speedAfter(1.5), 10, 0.3f);
    EXPECT_NEAR(speedAfter(2.5), 20, 0.5f);
    (void)pool;
}

TEST_F(CoinTest, SkyCoinInsideASouvenirIsPushedBeyondItsEdge)
{
    Pool(1);
    const GeoManager::Spot spot = GeoManager::AddOccupiedGeoSpot(paris, 0.3f);
    spot->type = GeoSpot::Type::SOUVENIR;
    // The coin aims 0.2 north of a spot with a radius of 0.3, so it starts inside.
    const GeoPos inside(paris.lattitude + 0.2f, paris.longitude);
    CoinController::SpawnCoinFromSky(inside, 10, false);
    StepSeconds(0.2f);
    const Coin& coin = *CoinController::coins[0];
    EXPECT_TRUE(coin.positionVerified);
    // The coin ends just outside the edge, at the radius of 0.3 plus 0.02, measured from the
    // centre of the spot.
    EXPECT_NEAR(spot->pos.GetDistTo(coin.geopos), 0.32f, 0.01f);
    // The spot lives in GeoManager's static state, so it is removed here; otherwise a later test
    // could find Paris occupied. The checks above are EXPECTs, so a failing one still lets the
    // test reach this line.
    GeoManager::Reset();
}

} // namespace
