/*
 * Moves the game into the cut-scene state and plays scripted scenes there. The static Start
 * functions switch the menu state and then start a coroutine, either on the page itself or on one
 * of the scene players it holds by handle. They reach the page through the static instance, so
 * without a page the state can still change but no scene plays. focusNPC, mission and mode are
 * shared between scenes, which is why sequences copy the character's handle before their first
 * wait. The streak, question and cancel sequences return the menu to CityArrival when they run to
 * their end.
 */
#include "missions/Page_CutScene.h"

#include "missions/ActionSequence.h"
#include "missions/CutScene_CompleteMission.h"
#include "missions/CutScene_SpawnItems.h"
#include "missions/CutScene_SpawnWonder.h"
#include "missions/CutScene_StartMission.h"
#include "missions/Mission.h"
#include "missions/MissionPageHooks.h"
#include "missions/StreakHooks.h"

#include "quiz/Page_Travel.h"

#include "characters/FollowController.h"
#include "characters/NPC.h"

#include "globe/CameraController.h"

#include "world/City.h"
#include "world/Connection.h"
#include "world/ConnectionController.h"
#include "world/Wonder.h"

#include "core/ConversationHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/ProgressionPageHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

using TextType = MissionPageHooks::TextType;

constexpr float StreakOpeningSeconds = 1;
constexpr float StreakGapSeconds = 0.5f;
constexpr float FlightAltitude = 1.5f;
constexpr float FlightSeconds = 2;
constexpr float QuestionsCompleteSeconds = 1;
constexpr float UnlockPauseSeconds = 1;

const char* const QuestionsCompleteLine =
    "Oh my, you really know all about me!\n\nLet me give you this VIP token, it may come in handy...";
const char* const StationaryCancelLine = "OK, come back later if you want to help me again!";
const char* const FollowerCancelLine = "OK, I'll wait here!";

void Say(NPC& npc, const char* text)
{
    // Without the hook nothing is said and the calling sequence simply carries on.
    if (auto* pages = Hook<MissionPageHooks>::Get())
        pages->OpenConversation(npc, TextType::WAIT_FOR_OK, text, 0, false, true);
}

void CloseConversation()
{
    if (auto* talk = Hook<ConversationHooks>::Get())
        talk->CloseConversation();
}

void LeaveFollowerLine(const Collectible& walker)
{
    // Entries are matched by address, so a walker who is not in the line changes nothing, and the
    // others keep their order.
    std::erase_if(FollowController::listFollowers, [&walker](const auto& f) { return f.Get() == &walker; });
}

// Runs a fresh sequence on the page; without the page in the scene there is nothing to run it.
void StartOnPage(engine::Sequence (Page_CutScene::*sequence)())
{
    // The sequences started this way take no arguments and read focusNPC instead, so a caller must
    // set it before this call.
    if (Page_CutScene* page = Page_CutScene::instance)
        page->StartSequence((page->*sequence)());
}

} // namespace

void Page_CutScene::ReadFields(engine::FieldReader& fields)
{
    matConnectionUnlock = Utils::ReadMaterial(fields, "matConnectionUnlock");
    fields.Ref("pivotBlinds", pivotBlinds);
    fields.Ref("cutsceneStartMission", cutsceneStartMission);
    fields.Ref("cutsceneCompleteMission", cutsceneCompleteMission);
    fields.Ref("cutsceneSpawnItems", cutsceneSpawnItems);
    fields.Ref("cutsceneSpawnWonder", cutsceneSpawnWonder);
}

void Page_CutScene::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("pivotBlinds", pivotBlinds);
    fields.Ref("cutsceneStartMission", cutsceneStartMission);
    fields.Ref("cutsceneCompleteMission", cutsceneCompleteMission);
    fields.Ref("cutsceneSpawnItems", cutsceneSpawnItems);
    fields.Ref("cutsceneSpawnWonder", cutsceneSpawnWonder);
}

void Page_CutScene::InitSelf()
{
    // Set first, because SetBlinds reaches the blinds through the instance.
    instance = this;
    Object().SetActive(true);
    SetBlinds(false);
}

void Page_CutScene::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    SetBlinds(false);
}

// The base would hide the page, which must keep applying the camera in every state.
void Page_CutScene::DeactivatePage()
{
    mode = Mode::NONE;
    ShowLetterbox(false);
}

void Page_CutScene::Tick() { CameraController::ApplyFocusToGlobe(); }

void Page_CutScene::OnRemoved()
{
    // Another page may have registered itself in the meantime, and removing this one must not wipe
    // that registration.
    if (instance == this)
        instance = nullptr;
}

void Page_CutScene::SetBlinds(bool down)
{
    if (instance && instance->pivotBlinds)
        instance->pivotBlinds->SetActive(down);
}

// The clips switch the blinds object themselves, so the object's state is the letterbox's state.
void Page_CutScene::ShowLetterbox(bool show)
{
    if (!instance)
        return;
    // A page that is not active in the scene gets its blinds switched directly, without a clip.
    if (!instance->Object().ActiveInHierarchy()) {
        SetBlinds(show);
        return;
    }
    engine::Animation* anim = instance->Object().GetComponent<engine::Animation>();
    if (!anim)
        return;
    // Comparing with the present state keeps a repeated call in the same direction from starting
    // its clip again.
    const bool down = instance->pivotBlinds && instance->pivotBlinds->ActiveSelf();
    if (show && !down)
        anim->Play("letterbox_show");
    else if (!show && down)
        anim->Play("letterbox_hide");
    anim->Sample();
}

bool Page_CutScene::AreBlindsDown()
{
    // The whole hierarchy counts here, so blinds switched on beneath a hidden parent are reported
    // as not down.
    return instance && instance->pivotBlinds && instance->pivotBlinds->ActiveInHierarchy();
}

void Page_CutScene::StartMissionComplete(NPC& npc)
{
    Menu::SetState(Menu::State::CutScene);
    mode = Mode::MISSION_COMPLETE;
    focusNPC = &npc;
    // Keeps its own copy of the pointer, which is null when the character carries no mission.
    mission = npc.currentMission;
    if (instance && instance->cutsceneCompleteMission)
        instance->cutsceneCompleteMission->StartMissionComplete(npc);
}

void Page_CutScene::StartMissionPickup(NPC& npc)
{
    Menu::SetState(Menu::State::CutScene);
    mode = Mode::MISSION_PICKUP;
    if (instance && instance->cutsceneStartMission)
        instance->cutsceneStartMission->StartMissionPickup(npc);
}

void Page_CutScene::StartMissionCancel(NPC& npc)
{
    Menu::SetState(Menu::State::CutScene);
    focusNPC = &npc;
    StartOnPage(&Page_CutScene::Sequence_CancelMission);
}

void Page_CutScene::StartQuestionsComplete(NPC& npc)
{
    Menu::SetState(Menu::State::CutScene);
    focusNPC = &npc;
    StartOnPage(&Page_CutScene::QuestionsCompleteSequence);
}

void Page_CutScene::StartStreakComplete()
{
    Menu::SetState(Menu::State::CutScene);
    StartOnPage(&Page_CutScene::Sequence_StreakComplete);
}

void Page_CutScene::StartUnlockConnection(Connection& connection, City& currentCity)
{
    ShowLetterbox(true);
    Menu::SetState(Menu::State::CutScene);
    // Both arguments turn into handles here, so the sequence can find out after its waits whether
    // the connection still exists.
    if (instance)
        instance->StartSequence(instance->Sequence_UnlockConnection_AndWalk(&connection, &currentCity));
}

void Page_CutScene::StartSpawnWonder(Wonder* wonder)
{
    // Tested before the state changes, so a missing model does not put the game into the cut-scene
    // state with nothing to play.
    if (!wonder) {
        engine::Log::Warning("Page_CutScene: a souvenir without a model cannot rise");
        return;
    }
    Menu::SetState(Menu::State::CutScene);
    if (instance && instance->cutsceneSpawnWonder)
        instance->cutsceneSpawnWonder->StartSequence(instance->cutsceneSpawnWonder->Sequence_SpawnWonder(*wonder));
}

engine::Sequence Page_CutScene::Sequence_SpawnWonder(Wonder& wonder)
{
    Object().SetActive(true);
    CutScene_SpawnWonder* player = cutsceneSpawnWonder.Get();
    if (!player)
        co_return;
    // The rise runs on the scene player, and this sequence only waits for its handle, so whoever
    // waits for this one continues after the rise has ended.
    const engine::SequenceHandle rise = player->StartSequence(player->Sequence_SpawnWonder(wonder));
    co_await rise;
}

engine::Sequence Page_CutScene::Sequence_StreakComplete()
{
    mode = Mode::STREAK_COMPLETE;
    ShowLetterbox(true);
    co_await engine::wait::Seconds {StreakOpeningSeconds};
    StreakHooks* streaks = Hook<StreakHooks>::Get();
    // The count is 0 without the hook, so the loop below never touches a null pointer.
    const int n = streaks ? streaks->CountActiveStreaks() : 0;
    City* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        City* city = streaks->StreakCity(i);
        // The camera flies only when the city changes: markers in Paris, Paris and Rome need two
        // flights. The wait lasts as long as the value the camera call returns. A marker without a
        // city skips the flight but is still collected.
        if (city && (i == 0 || city != previous))
            co_await engine::wait::Seconds {CameraController::StartDefaultGeoPosLerp(city->geopos)};
        // The payout grows with the position: three markers pay 400, 800 and 1200, 2400 in all,
        // labelled "400 x 1" to "400 x 3".
        streaks->CollectStreak(i, StreakPayout * (i + 1), std::to_string(StreakPayout) + " x " + std::to_string(i + 1));
        co_await engine::wait::Seconds {StreakGapSeconds};
        previous = city;
    }
    // Cleared only after the loop, which addresses the markers by index.
    if (streaks)
        streaks->ClearActiveStreaks();
    ShowLetterbox(false);
    GameState::SaveGameState();
    CameraController::CenterCameraOnPlayer();
    if (auto* bar = Hook<ProgressionPageHooks>::Get())
        bar->ShowMessage("STREAK RECORD", "You answered " + std::to_string(n) + " correct in a row");
    Menu::SetState(Menu::State::CityArrival);
}

engine::Sequence Page_CutScene::QuestionsCompleteSequence()
{
    mode = Mode::QUESTIONS_COMPLETE;
    if (GameState::currentCity)
        CameraController::StartGeoPosLerp(GameState::currentCity->geopos.GetElevated(FlightAltitude), FlightSeconds,
            CameraController::Mode::EASE_OUT);
    // focusNPC is static and another scene may change it during the waits below, so this sequence
    // holds its own handle.
    const engine::Handle<NPC> npc = focusNPC;
    if (NPC* c = npc.Get())
        Say(*c, QuestionsCompleteLine);
    // The handle is captured by value and tested first, so the wait also ends when the character
    // is gone.
    co_await engine::wait::While {[npc] { return npc && npc->isWalking; }};
    if (NPC* c = npc.Get()) {
        // The character joins the follower line only after it has stopped walking.
        FollowController::listFollowers.emplace_back(c);
        c->Idle();
    }
    co_await engine::wait::Seconds {QuestionsCompleteSeconds};
    CloseConversation();
    Menu::SetState(Menu::State::CityArrival);
}

engine::Sequence Page_CutScene::Sequence_CancelMission()
{
    mode = Mode::MISSION_CANCEL;
    const engine::Handle<NPC> npc = focusNPC;
    NPC* c = npc.Get();
    Mission* m = c ? c->currentMission : nullptr;
    CloseConversation();
    if (auto* talk = Hook<ConversationHooks>::Get())
        talk->CloseActiveThoughtBubble();
    if (!c || !m)
        co_return;
    // A mission's own decline script replaces the standard line. The sequence waits until the
    // script has finished before it undoes the mission.
    if (ActionSequence* decline = m->actionsOnDecline.get()) {
        decline->Execute(true);
        co_await engine::wait::While {[decline] { return decline->IsExecuting(); }};
    } else {
        Say(*c, m->stationary ? StationaryCancelLine : FollowerCancelLine);
    }
    // The character may have vanished while the script ran, so c is used again only if the handle
    // still resolves.
    if (!npc)
        co_return;
    LeaveFollowerLine(*c);
    for (const auto& task : m->tasks)
        if (Collectible* spawned = task->spawnedCollectible.Get())
            spawned->DisappearInAPoof(true, false);
    // Only a mission whose character follows the player needs this; a stationary character stays
    // where it is.
    if (!m->stationary) {
        CameraController::CenterCameraOnPlayer();
        if (GameState::currentCity)
            c->LeaveQueue(*GameState::currentCity);
    }
    m->in_progress = false;
    c->rejected = true;
    c->Idle();
    if (c->current_city)
        c->LookAt(c->current_city->GetNode().Position());
    GameState::activeMissions.Erase(m);
    // A taxi quest's character disappears on cancelling and has its rejected flag taken back,
    // while a story character stays about and remains rejected.
    if (m->IsGenerated()) {
        c->DisappearInAPoof(true, false);
        c->rejected = false;
    }
    // Saved after the mission has left the active list and lost its in_progress flag, so the save
    // does not list it as Active.
    GameState::SaveGameState();
    Menu::SetState(Menu::State::CityArrival);
}

engine::Sequence Page_CutScene::Sequence_UnlockConnection_AndWalk(
    engine::Handle<Connection> connection, engine::Handle<City> currentCity)
{
    if (!connection || !currentCity)
        co_return;
    // Fetched before the first wait, since the current city is not checked again afterwards.
    City* other = connection->GetOtherCity(currentCity.Get());
    const engine::SequenceHandle fuse = ConnectionController::StartUnlockConnection(*connection, *currentCity, false);
    co_await fuse;
    co_await engine::wait::Seconds {UnlockPauseSeconds};
    // The connection may be gone after the fuse and the pause, so its handle is tested again
    // before its cost is read.
    if (!connection || !other)
        co_return;
    GameState::AddMoney(connection->cost);
    Page_Travel::InitiateTravelSequence(*other);
}

void Page_CutScene::Reset()
{
    // These members are static and outlive the page. mission is a plain pointer that, unlike the
    // handle, cannot tell when its target is gone.
    instance = nullptr;
    mode = Mode::NONE;
    focusNPC = nullptr;
    mission = nullptr;
}

} // namespace game
