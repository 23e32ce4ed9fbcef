/*
 * Hands out gems from a fixed pool and takes them back. A spawn moves a gem from unusedGems to
 * activeGems or reclaims a placed one, sets its pose and then its state and clip. A pickup removes
 * it from activeGems, and it returns to unusedGems once credited. Both lists are static and filled
 * in OnBegin, so spawns before that find nothing.
 */
#include "characters/GemController.h"

#include "characters/Gem.h"
#include "characters/Pickup.h"

#include "globe/PoofController.h"

#include "world/GeoPos.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/MissionHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/WallClock.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

namespace {

// Finishes a spawn. SpawnGem clears the timer and leaves the state alone, so both are set here,
// after it. IDLE is what lets Gem::Tick count the timer down, and an autoCollect of 0 leaves the
// gem waiting for a tap.
Gem* Placed(Gem* gem, const char* clip, const char* next, float autoCollect)
{
    if (!gem)
        return nullptr;
    gem->state = Gem::State::IDLE;
    gem->autoCollectTimer = autoCollect;
    Pickup::Play(gem->Anim(), clip, next);
    return gem;
}

} // namespace

Gem* GemController::SpawnGemFromSky(const GeoPos& geopos)
{
    return Placed(SpawnGem(geopos.GetElevated(0)), "gem_skydrop", "gem_rotate2", 0);
}

Gem* GemController::SpawnGemAbovePlayer(const GeoPos& geopos)
{
    // This gem collects itself after 1.5 seconds without a tap.
    return Placed(SpawnGem(geopos), "gem_popup_above_player", "gem_rotate2", 1.5f);
}

Gem* GemController::SpawnGemFromGround(const GeoPos& geopos)
{
    return Placed(SpawnGem(geopos), "groundstar_popup", "gem_rotate", 0);
}

Gem* GemController::SpawnGem(const GeoPos& geopos)
{
    Gem* gem = FindUnusedCoinByAnyMeans();
    if (!gem)
        return nullptr;
    // Age counts from here, so a reclaimed gem is the youngest again.
    gem->timeOfCreation = engine::WallClock::Now();
    gem->autoCollectTimer = 0;
    gem->geopos = geopos;
    engine::Node& node = gem->GetNode();
    node.SetPositionAndRotation(geopos.GetWorldPos(), geopos.GetOrientationXZ());
    node.SetLocalScale(engine::Vec3(1));
    gem->Object().SetActive(true);
    Pickup::Sound("SND_COIN_POPUP");
    return gem;
}

Gem* GemController::FindUnusedCoinByAnyMeans()
{
    if (!unusedGems.empty()) {
        Gem* gem = unusedGems.front();
        unusedGems.erase(unusedGems.begin());
        activeGems.push_back(gem);
        return gem;
    }
    // A reclaimed gem keeps its index in activeGems, so the list order does not tell the age. Null
    // comes back when no gem is free or placed, for instance while all of them are in a pickup.
    Gem* gem = FindOldestActiveGem();
    if (gem) {
        gem->Object().SetActive(false);
        gem->state = Gem::State::OFF;
    }
    return gem;
}

Gem* GemController::FindOldestActiveGem()
{
    Gem* oldest = nullptr;
    for (Gem* gem : activeGems) {
        // A dissolved gem is already off the globe, so it is taken before one the player can still
        // see.
        if (gem->state == Gem::State::OFF)
            return gem;
        if (!oldest || gem->Age() > oldest->Age())
            oldest = gem;
    }
    return oldest;
}

// Starts a claim that runs on the controller, not on the gem. The gem is unplaced first, so no
// lookup or respawn finds it while the clip plays.
void GemController::StartGemPickup(Gem& gem)
{
    Unplace(gem);
    PoofController::AddNimbus(gem.GetNode().Position());
    Pickup::Sound("SND_COIN_COLLECT");
    StartGemClaim(gem);
}

void GemController::StartGemClaim(Gem& gem)
{
    // Without a controller in the scene nobody can run the sequence, and the claim does nothing.
    if (!self)
        return;
    self->StopAllSequences();
    self->StartSequence(self->Sequence_Claim(gem));
}

void GemController::HideAllGems()
{
    // The gems stay in activeGems, where later spawns reuse them.
    for (Gem* gem : activeGems)
        gem->Dissolve();
}

Gem* GemController::FindGemByPivot(const engine::Node& pivot)
{
    for (Gem* gem : activeGems)
        if (&gem->GetNode() == &pivot)
            return gem;
    return nullptr;
}

Gem* GemController::FindGemAtScreenPos(engine::Vec3 screen_pos, float max_dist)
{
    const auto ray = Pickup::ScreenRay(screen_pos);
    if (!ray)
        return nullptr;
    // Returns the first match in list order, which need not be the one closest to the ray.
    for (Gem* gem : activeGems)
        if (gem->Object().ActiveInHierarchy() &&
            Pickup::NearRay(*ray, Pickup::Cylinder(gem->Object()).GetNode().Position(), max_dist))
            return gem;
    return nullptr;
}

void GemController::OnGemHitInterface(const engine::Node& gemPivot)
{
    // Once a gem is unplaced its node is no longer found here, and nothing is added.
    if (!FindGemByPivot(gemPivot))
        return;
    Pickup::Sound("SND_GEM_CASH");
    GameState::AddGems(1);
}

void GemController::Unplace(Gem& gem)
{
    const auto it = std::find(activeGems.begin(), activeGems.end(), &gem);
    if (it != activeGems.end())
        activeGems.erase(it);
}

void GemController::SaveIfAllowed()
{
    if (Menu::IsActionAllowed(Menu::Action::SAVE_GAME))
        GameState::SaveGameState();
}

void GemController::Reset()
{
    self = nullptr;
    activeGems.clear();
    unusedGems.clear();
}

void GemController::OnBegin()
{
    // Only direct children that carry a Gem join the pool. They are hidden until a spawn activates
    // them.
    for (engine::Node* child : GetNode().Children()) {
        Gem* gem = child->Object().GetComponent<Gem>();
        if (!gem)
            continue;
        unusedGems.push_back(gem);
        child->Object().SetActive(false);
    }
    self = this;
}

void GemController::OnRemoved()
{
    // A controller that is no longer the registered one leaves the shared lists alone.
    if (self == this)
        Reset();
}

engine::Sequence GemController::Sequence_Claim(Gem& gem)
{
    if (engine::Animation* anim = gem.Anim())
        anim->Stop();
    Pickup::Play(gem.Anim(), "gem_collect");
    co_await engine::wait::Seconds {Gem::TapPickupSeconds};
    // Credit and return to the pool wait until the clip has had its 2 seconds, and the save
    // follows both.
    gem.state = Gem::State::COLLECTED;
    GameState::AddGems(1);
    if (MissionHooks* missions = Hook<MissionHooks>::Get())
        missions->SpawnNewMissionMaybe(true);
    gem.Object().SetActive(false);
    unusedGems.push_back(&gem);
    SaveIfAllowed();
}

} // namespace game
