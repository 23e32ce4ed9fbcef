/*
 * Runs the checks that follow reaching a city, one after another, in a sequence started by
 * ActivatePage. Migration, a finished round and a finished level come first and send the player
 * straight on. Then come the waits for a running script and for item pickups, the character rules
 * of OnCityArrival repeated until none of them starts anything, and the region unlocks. A check
 * that hands over sets the menu state and ends the sequence, so the next entry begins again from
 * the top. A missing hook makes its check count as nothing to do.
 */
#include "quiz/Page_CityArrival.h"

#include "quiz/Page_Postcard.h"

#include "globe/CameraController.h"
#include "globe/GlobeInteraction.h"
#include "globe/SoundManager.h"
#include "world/AchievementHooks.h"
#include "world/ArrivalCastHooks.h"
#include "world/City.h"
#include "world/ConnectionController.h"
#include "world/PlayerItemHooks.h"
#include "world/RegionController.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/GameState_Load.h"
#include "core/Hook.h"
#include "core/MissionHooks.h"
#include "core/ProgressionPageHooks.h"
#include "core/QuizHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

namespace {

constexpr int AnswersInRound = 5;

// Without the hook this is false, so the waits built on it end at once instead of hanging.
bool IsScriptRunning()
{
    MissionHooks* missions = Hook<MissionHooks>::Get();
    return missions && missions->IsExecuting();
}

bool IsBannerShown()
{
    ProgressionPageHooks* pages = Hook<ProgressionPageHooks>::Get();
    return pages && pages->IsMessageShown();
}

} // namespace

void Page_CityArrival::Reset() { instance = nullptr; }

void Page_CityArrival::InitSelf() { instance = this; }

// A page that is no longer the registered one must not clear the pointer of the page that took its
// place.
void Page_CityArrival::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void Page_CityArrival::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    if (City* city = GameState::currentCity)
        if (QuizHooks* quiz = Hook<QuizHooks>::Get())
            quiz->SetCurrentCity(*city);
    if (GameState::showConnections)
        ConnectionController::StartWebTransformation(true, 2);
    StartSequence(Sequence_CheckForArrivalEvents());
}

void Page_CityArrival::DeactivatePage()
{
    // The sequence may be parked in one of its frame waits; left running, it would go on to change
    // states from another screen.
    StopAllSequences();
    Page::DeactivatePage();
}

void Page_CityArrival::Tick()
{
    if (GameState::canGlobeBeRotated)
        GlobeInteraction::PerformGlobeDragging(true);
    else
        CameraController::ApplyFocusToGlobe();
}

bool Page_CityArrival::OnCityArrival(City& city)
{
    ArrivalCastHooks* cast = Hook<ArrivalCastHooks>::Get();
    if (!cast)
        return false;
    if (cast->DeliverSatisfiedFollower(city) || cast->CompleteParkedStationaryMission(city))
        return true;
    const GameSettings* settings = GameSettings::Instance();
    // Without settings a new approach needs an empty mission list, as if several missions at once
    // were not allowed.
    const bool mayApproach = GameState::activeMissions.Empty() || (settings && settings->allowMoreThanOneMission);
    if (cast->HasParkedCharacters(city) && mayApproach && cast->BeginApproachOfFirstParked(city))
        return true;
    // Its cut-scene leaves the state, which ends the checks.
    cast->CompleteFirstSatisfiedMission();
    return false;
}

bool Page_CityArrival::IsItemBeingPickedUp()
{
    PlayerItemHooks* items = Hook<PlayerItemHooks>::Get();
    if (!items)
        return false;
    bool waiting = false;
    for (engine::SceneObject* item : items->ItemsBeingPickedUp()) {
        if (!item)
            continue;
        if (item->ActiveInHierarchy() && item->GetComponentInChildren<engine::Animation>()) {
            // The scan goes on after a hit, so that every item which cannot finish gets its log
            // entry in the same pass.
            waiting = true;
            continue;
        }
        const bool logged = std::any_of(itemsNotWaitedFor.begin(), itemsNotWaitedFor.end(),
            [item](const engine::Handle<engine::SceneObject>& seen) { return seen.Get() == item; });
        if (!logged) {
            itemsNotWaitedFor.emplace_back(item);
            engine::Log::Warning("Item '" + item->Name()
                + "' can never end its pickup (hidden or without its animation): the arrival goes on without it");
        }
    }
    return waiting;
}

engine::Sequence Page_CityArrival::Sequence_CheckForArrivalEvents()
{
    City* city = GameState::currentCity;
    if (GameState_Load::migration) {
        // Cleared before the state changes, or coming back here would start the migration again.
        GameState_Load::migration = false;
        Menu::SetState(Menu::State::Migrate);
        co_return;
    }
    // A city with 5 answers leaves here, before its visit is counted below; one with 4 goes on.
    if (city && city->progressInRound >= AnswersInRound) {
        Menu::SetState(Menu::State::RoundComplete);
        co_return;
    }
    if (GameState::IsLevelComplete()) {
        if (!Menu::IsState(Menu::State::LevelUp))
            Menu::SetState(Menu::State::LevelUp);
        co_return;
    }
    SoundManager::TransitionTo("Game", 0.5f, false);
    if (city) {
        city->UpdateRoundStars(true);
        ++city->numVisits;
    }

    while (IsScriptRunning())
        co_await engine::wait::NextFrame {};
    while (IsItemBeingPickedUp())
        co_await engine::wait::NextFrame {};

    bool skipRegionUnlocks = false;
    // One event may make the next possible, so the rules run again after each. The state is tested
    // both before and after the script wait, since either the rule itself or the script may have
    // moved the player to another screen.
    while (city) {
        const bool somethingHappened = OnCityArrival(*city);
        if (!Menu::IsState(Menu::State::CityArrival))
            co_return;
        while (IsScriptRunning())
            co_await engine::wait::NextFrame {};
        if (!Menu::IsState(Menu::State::CityArrival))
            co_return;
        if (!somethingHappened)
            break;
        // One event in the loop is enough to put the region unlocks off to a later arrival;
        // FindNewUnlocks is then not even called.
        skipRegionUnlocks = true;
        co_await engine::wait::NextFrame {};
    }

    if (!skipRegionUnlocks && RegionController::FindNewUnlocks()) {
        while (IsBannerShown())
            co_await engine::wait::NextFrame {};
        Menu::SetState(Menu::State::RegionUnlock);
        co_return;
    }

    if (MissionHooks* missions = Hook<MissionHooks>::Get())
        missions->SpawnNewMissionMaybe(true);
    if (AchievementHooks* achievements = Hook<AchievementHooks>::Get())
        achievements->CheckAchievements();
    if (Menu::IsActionAllowed(Menu::Action::SHOW_POSTCARD))
        Page_Postcard::CheckForMail();
    // Saved after the mission and achievement calls and before the travel board opens; the early
    // exits above leave without this save.
    GameState::SaveGameState();
    Menu::SetState(Menu::State::Overview_Travel);
}

} // namespace game
