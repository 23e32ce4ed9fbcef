/*
 * Moves a pooled coin through its states once per frame. On the ground it slides to a stop, may
 * collect itself after a delay and is pushed clear of souvenirs; in flight it is steered to the
 * matching counter, where the controller takes over. Dissolving ends with the coin switched off
 * and free for reuse.
 */
#include "characters/Coin.h"

#include "characters/CoinController.h"
#include "characters/Pickup.h"

#include "globe/Globe.h"

#include "world/GeoManager.h"
#include "world/GeoSpot.h"

#include "core/Analytics.h"
#include "core/GameState.h"

#include "engine/animation/Animation.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

namespace {

using engine::Vec3;
namespace math = engine::math;

// How far beyond a souvenir's ground circle a coin is pushed.
constexpr float SouvenirMargin = 0.02f;

} // namespace

engine::Node& Coin::GetCoinPivot() const { return Pickup::Pivot(Object()); }

bool Coin::IsActive() const { return Object().ActiveInHierarchy(); }

void Coin::Collect()
{
    Analytics::AddEvent("collect_coin_from_ground", Analytics::SendEvent::ALWAYS);
    state = State::COLLECTING;
    CoinController::StartCoinPickup(*this);
}

bool Coin::IsFree() const
{
    return state == State::OFF || (pickupFrame >= 0 && engine::Time::frameCount - pickupFrame >= 2);
}

void Coin::Dissolve()
{
    if (state == State::OFF)
        return;
    if (pickupFrame >= 0) {
        // Already gone from the globe: it goes back to the pool without showing again.
        state = State::OFF;
        pickupFrame = -1;
        return;
    }
    state = State::DISSOLVING;
    Object().SetActive(true);
    Pickup::Play(Anim(), "groundcoin_dissolve");
}

// Starts with a random sideways push of up to 2 units per second in the coin's own ground plane.
// The start position is kept because StepFlight measures the flight along the line from there to
// the counter.
void Coin::FlyToPurse()
{
    state = State::FLYING_TO_PURSE;
    const engine::Vec2 kick = engine::Random::InsideUnitCircle();
    direction = GetNode().Rotation() * Vec3(2 * kick.x, 0, 2 * kick.y);
    startPos = GetNode().Position();
}

void Coin::AddToGameState() const
{
    if (is_token)
        GameState::SetNumTokens(GameState::GetNumTokens() + amount);
    else
        GameState::AddMoney(amount);
}

double Coin::Age() const { return engine::WallClock::Now().SecondsSince(timeOfCreation); }

engine::Animation* Coin::Anim() const { return Object().GetComponent<engine::Animation>(); }

void Coin::Tick()
{
    const float dt = engine::Time::deltaTime;
    switch (state) {
    case State::SPAWNING:
        // Spawning lasts until the next tick, and CanCollect refuses the coin until then.
        state = State::ON;
        break;
    case State::ON:
        StepOnGround(dt);
        break;
    case State::FLYING_TO_PURSE:
        StepFlight(dt);
        break;
    case State::DISSOLVING: {
        const engine::Animation* anim = Anim();
        // A missing animation counts as finished, so the coin cannot get stuck while dissolving.
        if (!anim || !anim->IsPlaying("groundcoin_dissolve")) {
            Object().SetActive(false);
            state = State::OFF;
        }
        break;
    }
    default:
        break;
    }
}

void Coin::StepOnGround(float dt)
{
    engine::Node& node = GetNode();
    animTimer -= dt;
    if (animTimer > 0) {
        node.SetPosition(node.Position() + direction * dt);
        // Drag that scales with frame time: a 0.02 second frame keeps 96 percent of the speed.
        direction *= 1 - 2 * dt;
    }
    if (autoCollectTimer > 0) {
        // A timer that starts at zero means no automatic pickup. The return skips the souvenir
        // check once the pickup has begun.
        autoCollectTimer -= dt;
        if (autoCollectTimer <= 0) {
            CoinController::StartCoinPickup(*this);
            return;
        }
    }
    const engine::Animation* anim = Anim();
    if (!positionVerified && !(anim && anim->IsPlaying("groundcoin_skydrop")))
        PushOffSouvenir();
}

void Coin::PushOffSouvenir()
{
    const GeoManager::Spot spot = GeoManager::FindNearestGeoSpot(geopos);
    if (!spot || spot->type != GeoSpot::Type::SOUVENIR)
        return;
    const float reach = spot->radius + SouvenirMargin;
    if (spot->pos.GetDistTo(geopos) >= reach)
        return;
    const Vec3 centre = spot->pos.GetWorldPos();
    // Moves the coin straight out from the centre, so a radius of 0.1 puts it 0.12 away. That
    // point can lie off the curved ground, hence the projection back onto the surface.
    const Vec3 p = centre + math::Normalized(GetNode().Position() - centre) * reach;
    const Vec3 surface = Globe::GetSurfacePos(GeoPos(p));
    GetNode().SetPosition(surface);
    geopos = GeoPos(surface);
    positionVerified = true;
}

void Coin::StepFlight(float dt)
{
    engine::Node& node = GetNode();
    const Vec3 target =
        Pickup::CounterPoint(is_token ? StatusBarHooks::UIElement::TOKENS : StatusBarHooks::UIElement::COINS);
    const Vec3 axis = math::Normalized(target - startPos);
    const Vec3 toTarget = target - node.Position();
    const float along = math::Dot(toTarget, axis);
    // Points from the coin back to the straight flight line, so adding it steers the coin inwards.
    const Vec3 side = toTarget - along * axis;
    // Also true once the coin has flown past the counter, where the value turns negative.
    if (along < 0.1f) {
        CoinController::OnCoinHitPurse(*this);
        return;
    }
    // The pull grows with each whole second of the flight: 2, 10, 20, 30 ...
    const int seconds = int(Age()) % 60;
    direction += math::Normalized(toTarget) * dt * 2.0f * float(std::max(1, 5 * seconds));
    direction += side * dt * 8.0f;
    direction -= (direction - math::Dot(direction, axis) * axis) * dt;
    Vec3 position = node.Position() + direction * dt;
    // Within the last unit the position itself is drawn to the line, harder as the coin gets
    // closer: at 0.5 the factor is 5.
    if (along < 1)
        position += side * (1 - along) * dt * 10.0f;
    node.SetPosition(position);
    // A zero direction has no axis to spin around.
    if (math::Length(direction) > 0)
        node.SetRotation(node.Rotation() * math::AngleAxis(360 * dt, math::Normalized(direction)));
}

} // namespace game
