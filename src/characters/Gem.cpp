/*
 * Runs one gem from its placing to its credit. A pickup starts by tap or by timer, takes the gem
 * out of the placed list, plays a clip in a sequence and ends in Credit, which adds the gem and
 * hands the object back to GemController's pool. The spawner sets the state and the timer that
 * Tick reads.
 */
#include "characters/Gem.h"

#include "characters/GemController.h"
#include "characters/Pickup.h"

#include "globe/MultiLerp.h"
#include "globe/PoofController.h"

#include "core/Analytics.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/StatusBarHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

const engine::Rgba Green {0, 1, 0, 1};

} // namespace

engine::Node& Gem::GetGemPivot() const { return Pickup::Pivot(Object()); }

void Gem::Collect()
{
    BeginPickup();
    PoofController::AddNimbus(GetGemPivot().Position());
    Pickup::Sound("SND_STAR_COLLECT");
    StartSequence(Sequence_Pickup());
}

void Gem::CollectFromGround()
{
    Analytics::AddEvent("collect_gem_from_ground", Analytics::SendEvent::ALWAYS);
    BeginPickup();
    Pickup::Sound("SND_STAR_COLLECT");
    StartSequence(Sequence_PickupFromGround());
}

void Gem::Dissolve()
{
    Pickup::Play(Anim(), "groundstar_dissolve");
    // The gem stays in activeGems. Being OFF, it is the first one FindOldestActiveGem offers for
    // reuse.
    state = State::OFF;
}

double Gem::Age() const { return engine::WallClock::Now().SecondsSince(timeOfCreation); }

engine::Animation* Gem::Anim() const { return Object().GetComponent<engine::Animation>(); }

void Gem::ReadFields(engine::FieldReader& fields) { fields.Ref("pivotRotateAround", pivotRotateAround); }

void Gem::WriteFields(engine::FieldWriter& fields) const { fields.Ref("pivotRotateAround", pivotRotateAround); }

void Gem::Tick()
{
    // A timer of zero means the gem waits for a tap. The state test stops the countdown once a
    // pickup has begun.
    if (state != State::IDLE || autoCollectTimer <= 0)
        return;
    autoCollectTimer -= engine::Time::deltaTime;
    if (autoCollectTimer <= 0)
        Collect();
}

void Gem::BeginPickup()
{
    // Leaving the placed list now keeps a spawn from taking this gem back in the middle of its
    // pickup.
    state = State::CLICKED;
    GemController::Unplace(*this);
}

void Gem::AttachGreenLight()
{
    // The light goes on and the running clip stops before the caller starts the pickup clip.
    PoofController::AttachLightToNode(Pickup::Cylinder(Object()), Green, 0.1f, 5);
    if (engine::Animation* anim = Anim())
        anim->Stop();
}

void Gem::Credit()
{
    // The gem enters the pool only after its pickup has played, so it cannot be spawned again
    // before that. Saving comes last so that the save holds the new gem count.
    state = State::COLLECTED;
    GameState::AddGems(1);
    Pickup::Sound("SND_STAR_CASH");
    Object().SetActive(false);
    GemController::unusedGems.push_back(this);
    GemController::SaveIfAllowed();
}

engine::Sequence Gem::Sequence_Pickup()
{
    AttachGreenLight();
    if (engine::SceneObject* pivot = pivotRotateAround.Get()) {
        if (auto* lerp = Object().GetComponentInChildren<MultiLerp>(true))
            lerp->targetPivot = pivot;
        Pickup::Play(Anim(), "groundstar_pickup_around_pivot");
        // Waits 3 - 0.75 = 2.25 seconds for the orbit. The shared wait below adds the last 0.75,
        // so the gem counter shows the same time ahead of the credit on both paths.
        co_await engine::wait::Seconds {OrbitPickupSeconds - PickupSeconds};
    } else {
        Pickup::Play(Anim(), "gem_pickup");
    }
    if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
        bar->ShowGemsUI();
    co_await engine::wait::Seconds {PickupSeconds};
    Credit();
}

engine::Sequence Gem::Sequence_PickupFromGround()
{
    AttachGreenLight();
    Pickup::Play(Anim(), "gem_collect");
    co_await engine::wait::Seconds {TapPickupSeconds};
    Credit();
}

} // namespace game
