/*
 * Spawns coins and tokens on the globe from a shared pool and turns them into money or tokens when
 * picked up. A spawn takes a coin from the pool and resets it, after which the calling variant
 * overrides mode, timers and animation. A pickup hides the big coin and splits its amount over
 * mini coins that fly to the purse, where each is paid on arrival; whatever finds no mini coin is
 * credited at once. The pool and the controller pointer are static, filled in OnBegin and dropped
 * in OnRemoved, so a spawn before OnBegin yields nothing.
 */
#include "characters/CoinController.h"

#include "characters/Coin.h"
#include "characters/Pickup.h"

#include "globe/PoofController.h"

#include "world/GeoPos.h"

#include "core/GameState.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

using engine::Vec3;
namespace math = engine::math;

void PlaceOnGlobe(Coin& coin, const GeoPos& geopos)
{
    engine::Node& node = coin.GetNode();
    node.SetPositionAndRotation(geopos.GetWorldPos(), geopos.GetOrientationXZ());
    // A pooled coin may last have flown as a mini coin with its own scale, so full size is
    // restored here.
    node.SetLocalScale(Vec3(1));
}

// Pays without a flying coin, for the part of a pickup that got no coin from the pool.
void CreditAtOnce(int amount, bool is_token)
{
    if (is_token)
        GameState::SetNumTokens(GameState::GetNumTokens() + amount);
    else
        GameState::AddMoney(amount);
}

engine::Vec2 RandomUnitVector()
{
    const engine::Vec2 p = engine::Random::InsideUnitCircle();
    // The random point can be the centre itself, which has no direction to normalise, so a fixed
    // one stands in.
    return math::Length(p) > 0 ? math::Normalized(p) : engine::Vec2(1, 0);
}

std::shared_ptr<engine::Mesh> ReadMesh(engine::FieldReader& fields, std::string_view key)
{
    std::string path;
    return fields.Read(key, path) ? engine::Mesh::Load(path) : nullptr;
}

} // namespace

void CoinController::SpawnCoinFromSky(const GeoPos& geopos, int amount, bool is_token)
{
    Coin* coin = SpawnCoin(geopos.GetElevated(0), amount, is_token);
    if (coin)
        Pickup::Play(coin->Anim(), "groundcoin_skydrop", "groundcoin_rotate");
}

void CoinController::SpawnCoinFromGround(const GeoPos& geopos, int amount)
{
    Coin* coin = SpawnCoin(geopos.GetElevated(0), amount, false);
    if (!coin)
        return;
    // SpawnCoin has just set manual collection and a zero timer, so these overrides have to come
    // after it.
    coin->mode = Coin::Mode::AUTOCOLLECT;
    coin->autoCollectTimer = 0.5f;
    Pickup::Play(coin->Anim(), "groundcoin_popup", "groundcoin_rotate");
}

Coin* CoinController::SpawnFloatingCoin(const GeoPos& geopos, int amount)
{
    // The position is used as given, without the GetElevated(0) of the ground spawns, so the coin
    // keeps its height.
    Coin* coin = SpawnCoin(geopos, amount, false);
    if (!coin)
        return nullptr;
    coin->mode = Coin::Mode::WONDER_INCOME;
    coin->positionVerified = true;
    Pickup::Play(coin->Anim(), "groundcoin_popup_souvenir", "groundcoin_rotate");
    return coin;
}

void CoinController::SpawnCoinFountain(const GeoPos& geopos, int coins, int amount_per_coin, bool tokens, bool autocollect)
{
    if (coins <= 0)
        return;
    const GeoPos ground = geopos.GetElevated(0);
    const Vec3 up = math::Normalized(ground.GetWorldPos());
    const engine::Quat rot = math::FromToRotation(Vec3(0, 1, 0), up);
    // Eight coins give a turn of 45 degrees about the local up; the check at the top keeps the
    // divisor above zero.
    const engine::Quat step = math::AngleAxis(360.0f / float(coins), up);
    const engine::Vec2 r = RandomUnitVector();
    // The rotation carries the flat XZ plane onto the ground's tangent plane, so d starts as a
    // unit vector along the ground.
    Vec3 d = rot * Vec3(r.x, 0, r.y);
    for (int i = 0; i < coins; ++i) {
        Coin* coin = SpawnCoin(ground, amount_per_coin, tokens);
        // Coins already thrown stay out; the rest of the fountain is dropped.
        if (!coin)
            return;
        Pickup::Play(coin->Anim(), "groundcoin_popup_high", "groundcoin_rotate");
        // Replaces the random direction set by SpawnCoin. The angles stay evenly spaced and only
        // the length varies, because d itself is turned unscaled.
        coin->direction = d * engine::Random::Range(0.9f, 1.4f);
        d = step * d;
        coin->animTimer = 2;
        if (autocollect) {
            coin->autoCollectTimer = 0.75f;
            coin->mode = Coin::Mode::AUTOCOLLECT;
        }
    }
}

// Gives a pooled coin its common starting state, since a field left alone would carry over from
// the last use. Returns null when the pool can supply no coin, so callers must check before
// overriding anything.
Coin* CoinController::SpawnCoin(const GeoPos& geopos, int amount, bool is_token)
{
    Coin* coin = FindUnusedCoinOrCreateNew();
    if (!coin)
        return nullptr;
    coin->timeOfCreation = engine::WallClock::Now();
    coin->animTimer = 0;
    coin->autoCollectTimer = 0;
    coin->geopos = geopos;
    PlaceOnGlobe(*coin, geopos);
    const engine::Vec2 r = engine::Random::InsideUnitCircle();
    // Needs the rotation that PlaceOnGlobe has just set: it lays the flat random vector along the
    // ground, with a length from 0 to 1.
    coin->direction = coin->GetNode().Rotation() * Vec3(r.x, 0, r.y);
    coin->Object().SetActive(true);
    coin->amount = amount;
    coin->state = Coin::State::SPAWNING;
    coin->mode = Coin::Mode::MANUAL_COLLECT;
    coin->positionVerified = false;
    SetCoinToken(*coin, is_token);
    Pickup::Sound("SND_COIN_POPUP");
    return coin;
}

// Splits a total into mini coins, the last one taking the remainder: 120 at 50 each makes coins of
// 50, 50 and 20. A total of zero or less makes none, but the effects and the sound still play.
void CoinController::CreateMultiCoinPickup(engine::Node& pivot, int total_amount, int amount_per_mini_coin, bool is_token)
{
    PoofController::AddItemCollect(pivot.Position());
    PoofController::AddLightFlash(pivot.Position(), engine::Rgba {1, 0.75f, 0, 1}, 0.1f, 0.5f);
    if (amount_per_mini_coin < 1) {
        engine::Log::Warning("A coin pickup needs a positive amount per mini coin, not " +
            std::to_string(amount_per_mini_coin) + ": it is paid in one piece");
        // One coin then carries the whole total; the lower bound of 1 keeps the division below
        // from dividing by zero.
        amount_per_mini_coin = std::max(1, total_amount);
    }
    // Rounds up, so 120 at 50 gives 169 / 50 = 3. The count only decides the size; the loop below
    // works from the amount left.
    const int n = total_amount > 0 ? (total_amount + amount_per_mini_coin - 1) / amount_per_mini_coin : 0;
    // A lone coin flies at full size, and only a split payout uses the smaller setting.
    const float size = n >= 2 && self ? self->miniCoinSize : 1.0f;
    for (int rest = total_amount; rest >= 1;) {
        const int amount = std::min(rest, amount_per_mini_coin);
        if (!CreateMiniCoinPickup(pivot.Position(), size, amount, is_token)) {
            // The rest still includes the share of the coin that failed, so the total is neither
            // cut short nor paid twice: if the third coin of 120 fails, 20 is credited here.
            CreditAtOnce(rest, is_token);
            break;
        }
        rest -= amount;
    }
    Pickup::Sound("SND_COIN_COLLECT");
}

bool CoinController::CreateMiniCoinPickup(Vec3 pos, float size, int amount, bool is_token)
{
    Coin* coin = FindUnusedCoinOrCreateNew();
    if (!coin)
        return false;
    engine::Node& pivot = coin->GetCoinPivot();
    // A separate pivot can still hold the offset of an earlier animation and is reset. If the
    // pivot is the coin's own node, the placement below sets it anyway.
    if (&pivot != &coin->GetNode()) {
        pivot.SetLocalPosition(Vec3(0));
        pivot.SetLocalRotation(math::Identity());
        pivot.SetLocalScale(Vec3(1));
    }
    coin->timeOfCreation = engine::WallClock::Now();
    coin->GetNode().SetPositionAndRotation(pos, engine::Random::Rotation());
    coin->GetNode().SetLocalScale(Vec3(size));
    coin->Object().SetActive(true);
    coin->amount = amount;
    coin->mode = Coin::Mode::MINI_COIN;
    SetCoinToken(*coin, is_token);
    coin->FlyToPurse();
    return true;
}

// Replaces a picked coin with its mini coins. Tokens are split one by one, so 3 tokens send three
// coins, while money is split by moneyPerMiniCoin and also shows its amount as text.
void CoinController::StartCoinPickup(Coin& main_coin)
{
    main_coin.pickupFrame = engine::Time::frameCount;
    if (main_coin.is_token) {
        main_coin.Object().SetActive(false);
        CreateMultiCoinPickup(main_coin.GetCoinPivot(), main_coin.amount, 1, true);
        return;
    }
    PoofController::ShowShortText(main_coin.GetNode().Position(), std::to_string(main_coin.amount));
    main_coin.Object().SetActive(false);
    CreateMultiCoinPickup(main_coin.GetCoinPivot(), main_coin.amount, moneyPerMiniCoin, false);
}

// Ends the flight started by FlyToPurse: the coin pays first, then is switched off and marked OFF.
void CoinController::OnCoinHitPurse(Coin& c)
{
    Pickup::Sound(c.is_token ? "SND_TOKEN_INCREASE" : "SND_COIN_CASH");
    c.AddToGameState();
    c.Object().SetActive(false);
    c.state = Coin::State::OFF;
}

void CoinController::HideAllCoins()
{
    for (Coin* coin : coins)
        coin->Dissolve();
}

// Compares with the node from GetNode, so a separate node from GetCoinPivot finds nothing.
Coin* CoinController::FindCoinByPivot(const engine::Node& pivot)
{
    for (Coin* coin : coins)
        if (coin->IsActive() && &coin->GetNode() == &pivot)
            return coin;
    return nullptr;
}

// Returns the first active coin in pool order within max_dist of the ray, which need not be the
// closest one.
Coin* CoinController::FindCoinAtScreenPos(Vec3 screen_pos, float max_dist)
{
    const auto ray = Pickup::ScreenRay(screen_pos);
    if (!ray)
        return nullptr;
    for (Coin* coin : coins)
        if (coin->IsActive() && Pickup::NearRay(*ray, Pickup::Cylinder(coin->Object()).GetNode().Position(), max_dist))
            return coin;
    return nullptr;
}

// Looks for a free coin first, then takes over the oldest coin waiting for manual collection, and
// only then grows the pool. With no free coin and manual coins aged 3, 8 and 5 seconds, the one
// aged 8 is reused. Coins in other modes are not taken over, so a payout in flight is left alone.
Coin* CoinController::FindUnusedCoinOrCreateNew()
{
    if (coins.empty())
        return nullptr;
    Coin* oldest = nullptr;
    double oldestAge = 0;
    for (Coin* coin : coins) {
        if (coin->IsFree()) {
            coin->state = Coin::State::OFF;
            coin->pickupFrame = -1;
            return coin;
        }
        if (coin->mode == Coin::Mode::MANUAL_COLLECT && coin->Age() > oldestAge) {
            oldest = coin;
            oldestAge = coin->Age();
        }
    }
    // Growing appends to the pool, which could invalidate the loop's iterators, so it waits until
    // the loop has ended.
    Coin* taken = oldest ? oldest : CreateNewCoin();
    if (taken) {
        taken->Object().SetActive(false);
        taken->state = Coin::State::OFF;
        taken->pickupFrame = -1;
    }
    return taken;
}

// Clones the pool's first coin beside it, so at least one coin must have been collected in
// OnBegin.
Coin* CoinController::CreateNewCoin()
{
    if (coins.empty())
        return nullptr;
    const Coin& first = *coins.front();
    engine::SceneObject* copy = engine::Resources::Instantiate(first.Object(), first.GetNode().Parent());
    Coin* coin = copy ? copy->GetComponent<Coin>() : nullptr;
    if (!coin) {
        engine::Log::Warning("The coin pool cannot grow: the copy of its first coin has no Coin");
        return nullptr;
    }
    coin->state = Coin::State::OFF;
    coin->pickupFrame = -1;
    copy->SetActive(false);
    coins.push_back(coin);
    return coin;
}

void CoinController::SetCoinToken(Coin& coin, bool is_token)
{
    // The flag is stored even without a controller or renderer, because pickup and purse sound
    // depend on it and not on the look.
    coin.is_token = is_token;
    if (!self)
        return;
    auto* renderer = coin.Object().GetComponentInChildren<engine::MeshRenderer>(true);
    if (!renderer)
        return;
    renderer->SetSharedMesh(is_token ? self->meshToken : self->meshCoin);
    renderer->SetSharedMaterial(is_token ? self->matToken : self->matCoin);
}

// Only forgets the pointers; the coin objects themselves are not destroyed.
void CoinController::Reset()
{
    self = nullptr;
    coins.clear();
}

void CoinController::ReadFields(engine::FieldReader& fields)
{
    fields.Read("miniCoinSize", miniCoinSize);
    matCoin = Utils::ReadMaterial(fields, "matCoin");
    matToken = Utils::ReadMaterial(fields, "matToken");
    meshCoin = ReadMesh(fields, "meshCoin");
    meshToken = ReadMesh(fields, "meshToken");
}

void CoinController::OnBegin()
{
    self = this;
    // Only direct children that carry a Coin join the pool; they start hidden and wait to be
    // spawned.
    for (engine::Node* child : GetNode().Children()) {
        Coin* coin = child->Object().GetComponent<Coin>();
        if (!coin)
            continue;
        coins.push_back(coin);
        coin->state = Coin::State::OFF;
        child->Object().SetActive(false);
    }
}

void CoinController::OnRemoved()
{
    // If a later controller has taken over self, removing the earlier one must not empty the pool.
    if (self == this)
        Reset();
}

} // namespace game
