/*
 * Runs the opening of a new game and the ways out of it. Activating the page marks the tutorial as
 * running and starts a coroutine that locks the board, flies to the current city, walks the guide
 * up to the player and hands over to the quest approach page. From there outside calls to
 * StopTutorialPart1 and StopTutorialPart2 reopen the board and move GameState::stage on, while a
 * skip, a missing guide or Escape goes through ShutDownTutorial. These paths share isInProgress,
 * npcTutorial and GameState::stage, so the order in which they change matters.
 */
#include "progression/Page_Tutorial.h"

#include "progression/Achievement.h"
#include "progression/Page_GameState.h"

#include "missions/ActionController.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/Page_NPC.h"
#include "missions/Page_QuestApproach.h"

#include "quiz/QuestionController.h"

#include "characters/CharacterController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/CameraController.h"
#include "globe/CloudController.h"
#include "globe/Globe.h"
#include "globe/GlobeInteraction.h"

#include "world/City.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/DeveloperHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/ProgressionPageHooks.h"
#include "core/PublisherHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

// Game time counted frame by frame. A plain wait rather than a nested sequence: clang 14 cannot build
// that nested sequence with the sanitizers.
engine::wait::Until WaitFrames(float seconds)
{
    // The lambda keeps its own running total, so it must be polled once a frame: with frames of
    // 0.25 s a wait of 0.5 ends on the second poll.
    return {[seconds, waited = 0.0f]() mutable {
        waited += engine::Time::deltaTime;
        return waited >= seconds;
    }};
}

void SetActive(const engine::Handle<engine::SceneObject>& handle, bool active)
{
    if (engine::SceneObject* object = handle.Get())
        object->SetActive(active);
}

PublisherHooks* Publisher() { return Hook<PublisherHooks>::Get(); }

// A point on the globe's radius, the height the characters stand at.
engine::Vec3 OnGlobe(engine::Vec3 p) { return engine::math::Normalized(p) * Page_Tutorial::GlobeRadius; }

} // namespace

bool Page_Tutorial::IsTutorialInProgress1()
{
    // Either change ends the first part: StopTutorialPart1 moves the stage on and leaves the flag,
    // while ShutDownTutorial resets both.
    return isInProgress && GameState::stage == GameState::Stage::TUTORIAL_STAGE1;
}

void Page_Tutorial::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("pivotBlinds", pivotBlinds);
    fields.Ref("pivotSkip", pivotSkip);
    fields.Ref("labelSkip", labelSkip);
    fields.Ref("anim", anim);
}

void Page_Tutorial::InitSelf()
{
    instance = this;
    isInProgress = false;
    Object().SetActive(false);
}

void Page_Tutorial::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void Page_Tutorial::Reset()
{
    instance = nullptr;
    isInProgress = false;
    npcTutorial = {};
}

void Page_Tutorial::StartTutorial() { Menu::SetState(Menu::State::Tutorial); }

void Page_Tutorial::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    SetActive(pivotBlinds, false);
    if (engine::Label* label = labelSkip.Get())
        label->SetText(engine::Localization::Get("tutorial_skip"));
    // Stage and flag go first because a sequence that finds no guide ends in ShutDownTutorial,
    // which does nothing while isInProgress is false.
    GameState::stage = GameState::Stage::TUTORIAL_STAGE1;
    isInProgress = true;
    StartSequence(Sequence_Tutorial1());
}

void Page_Tutorial::DeactivatePage() { SetActive(pivotSkip, false); }

void Page_Tutorial::OnUiMessage(std::string_view message)
{
    if (message == "OnSkip")
        OnSkip();
    else if (message == "OnMenu")
        OnMenu();
}

void Page_Tutorial::ShowLetterbox(bool show)
{
    if (!instance)
        return;
    engine::Animation* clips = instance->anim.Get();
    const engine::SceneObject* blinds = instance->pivotBlinds.Get();
    if (!clips || !blinds)
        return;
    // The blinds' own active flag is the record of whether the bars are down. A call for the state
    // they are already in plays nothing, so the exits may each ask for the bars to go. Nothing
    // here switches the flag after Play; the clips have to do it.
    const bool down = blinds->ActiveSelf();
    if (show == down)
        return;
    clips->Play(show ? "letterbox_show" : "letterbox_hide");
    clips->Sample();
}

// Turns the board off for the scripted opening. StopTutorialPart1 gives back rotation, city spots,
// connections and ground questions, StopTutorialPart2 the dismissable bubbles, and OnSkip all of
// these together with showQuestions; a flag added here needs its release in those places too.
void Page_Tutorial::LockTheBoard()
{
    GameState::canGlobeBeRotated = false;
    GameState::showCitySpots = false;
    GameState::showConnections = false;
    GameState::showQuestionsOnGround = false;
    GameState::canBubblesBeDismissed = false;
    GameState::showConversations = true;
    GameState::showObjectives = true;
    QuestionController::showQuestions = false;
    CloudController::RemoveAllClouds();
}

// The guide appears two steps out along the bearing and will walk up beside the player; it and its
// first mission know each other, as a spawn would have linked them.
void Page_Tutorial::BringInTheGuide(NPC& guide, Mission& first, engine::Vec3 playerPos)
{
    City& city = *GameState::currentCity;
    const engine::Vec3 dir = city.geopos.GetDirFromBearing(GuideBearing);
    guide.Object().SetActive(true);
    guide.current_city = &city;
    if (std::find(city.parkedNPCs.begin(), city.parkedNPCs.end(), &guide) == city.parkedNPCs.end())
        city.parkedNPCs.push_back(&guide);
    city.collectible = &guide;
    // OnGlobe pulls the offset point back to the radius of 6: from a player at (6, 0, 0) with dir
    // (0, 1, 0), the point (6, 2, 0) has length 6.32 and becomes about (5.69, 1.90, 0).
    guide.AppearAt(OnGlobe(playerPos + dir * 2.0f), playerPos);
    guide.walkTargetPos = OnGlobe(playerPos + dir * 0.35f);
    guide.Idle();
    first.available = true;
    first.completed = false;
    guide.currentMission = &first;
    first.npc = &guide;
}

engine::Sequence Page_Tutorial::Sequence_Tutorial1()
{
    Analytics::AddEvent("tutorial_start", Analytics::SendEvent::ONCE);
    if (PublisherHooks* publisher = Publisher())
        publisher->AdjustTrackEvent("tutorial_start");
    LockTheBoard();

    NPC* guide = NPCController::FindOrCreateNPCByName(GuideName);
    // Stored before the check below so that ShutDownTutorial can also remove the guide when only
    // the mission or the city is missing.
    npcTutorial = guide;
    if (ProgressionPageHooks* pages = Hook<ProgressionPageHooks>::Get())
        pages->StartRegionTransitionToCurrentState(false, 1);
    Mission* first = MissionController::FindMissionByTitle(FirstMissionTitle);
    City* city = GameState::currentCity;
    if (!guide || !first || !city) {
        LeaveBroken(!guide ? "the guide 'Cowboy'" : !first ? "the mission 'Tutorial 1'" : "a current city");
        // LeaveBroken has already closed the tutorial and changed the menu state, so nothing more
        // of the opening may run.
        co_return;
    }
    if (Achievement* visit = Achievement::FindAchievementByCategory(Achievement::Category::VISIT_NORTHAMERICA))
        visit->state = Achievement::State::CLAIMED;

    if (Page_GameState* bar = Page_GameState::instance)
        bar->SetPhase(1);
    ShowLetterbox(true);
    co_await WaitFrames(0.5f);

    CameraController::StartSolarLongitudeLerp(city->geopos.longitude, SunTurnSeconds, CameraController::Mode::EASE_INOUT);
    co_await WaitFrames(1);

    const engine::Vec3 playerPos = Globe::GetSurfacePos(city->geopos.GetWorldPos());
    if (CharacterController* avatar = NPCController::player.Get()) {
        avatar->Object().SetActive(true);
        avatar->radius = PlayerRadius;
        const engine::Camera* camera = engine::Camera::Main();
        avatar->AppearAt(playerPos, camera ? camera->GetNode().Position() : playerPos * 2.0f);
    }
    GameState::isPlaying = true;
    CameraController::StartGeoPosLerp(GeoPos(city->geopos.lattitude, city->geopos.longitude, FlightAltitude), FlightSeconds,
        CameraController::Mode::EASE_INOUT2);
    co_await WaitFrames(1);

    BringInTheGuide(*guide, *first, playerPos);
    co_await WaitFrames(0.3f);

    // The handle is read anew at each poll, so the wait ends instead of hanging when the guide is
    // removed or npcTutorial is cleared.
    co_await engine::wait::While {[] {
        const NPC* npc = npcTutorial.Get();
        return npc && npc->IsAppearingInProgress();
    }};
    if (NPC* npc = npcTutorial.Get()) {
        npc->isWalking = true;
        npc->walkSpeed = GuideWalkSpeed;
    }
    // Nothing in this sequence clears isWalking; the guide's own walk to walkTargetPos has to, and
    // only then does the approach begin.
    co_await engine::wait::While {[] {
        const NPC* npc = npcTutorial.Get();
        return npc && npc->isWalking;
    }};
    if (NPC* npc = npcTutorial.Get())
        Page_QuestApproach::OnApproach(*npc);
}

void Page_Tutorial::LeaveBroken(const char* what)
{
    engine::Log::Error(std::string("The tutorial cannot run without ") + what + "; it is skipped");
    OnSkip();
}

void Page_Tutorial::StopTutorialPart1()
{
    if (PublisherHooks* publisher = Publisher())
        publisher->LogTutorialComplete();
    AppState::SetInt(AppState::Keys::gameStage, int(AppState::GameStage::TUTORIAL2));
    if (PublisherHooks* publisher = Publisher())
        publisher->RefreshNotificationSchedule();
    GameState::showConnections = true;
    GameState::showCitySpots = true;
    GameState::canGlobeBeRotated = true;
    GameState::showQuestionsOnGround = true;
    // The board is the player's from here: bars left down would hide the bar's buttons and still let
    // them take taps.
    ShowLetterbox(false);
    // The stage only moves on from the first part, so a late call cannot pull a game that is
    // further on back to TUTORIAL_STAGE2.
    if (GameState::stage == GameState::Stage::TUTORIAL_STAGE1)
        GameState::stage = GameState::Stage::TUTORIAL_STAGE2;
}

// What this does depends on the stage: in the first part it puts the page away and sets the city's
// questions, in the second it finishes the tutorial, and in any other it does nothing, so a second
// call after the finish has no effect.
void Page_Tutorial::StopTutorialPart2()
{
    if (GameState::stage == GameState::Stage::TUTORIAL_STAGE1) {
        // Ended before its first part: the page goes, the tutorial stays in progress.
        if (instance) {
            instance->Object().SetActive(false);
            instance->StopAllSequences();
        }
        Page_NPC::CloseConversation();
        if (City* city = GameState::currentCity)
            QuestionController::SetCurrentCity(*city);
        return;
    }
    if (GameState::stage != GameState::Stage::TUTORIAL_STAGE2)
        return;
    Analytics::AddEvent("tutorial2_complete", Analytics::SendEvent::ALWAYS, "sessions", std::to_string(GameState::numSessions),
        "play_time", std::to_string(GameState::secondsPlayed / 60));
    AppState::SetInt(AppState::Keys::gameStage, int(AppState::GameStage::GAME_IN_PROGRESS));
    if (PublisherHooks* publisher = Publisher())
        publisher->RefreshNotificationSchedule();
    GameState::canBubblesBeDismissed = true;
    ShowLetterbox(false);
    isInProgress = false;
    GameState::stage = GameState::Stage::EARLY_STAGE_1;
}

// Tears the running tutorial down without deciding what follows: the stage is left at NOT_STARTED,
// so a caller that goes on into the game must set its stage afterwards. isInProgress is cleared
// last, and the guard on it makes a second call do nothing.
void Page_Tutorial::ShutDownTutorial()
{
    if (!isInProgress)
        return;
    if (instance) {
        SetActive(instance->pivotSkip, false);
        instance->StopAllSequences();
    }
    ShowLetterbox(false);
    Page_NPC::CloseConversation();
    if (NPC* guide = npcTutorial.Get()) {
        guide->current_city = nullptr;
        guide->DisappearInAPoof(true, false);
    }
    npcTutorial = {};
    GameState::stage = GameState::Stage::NOT_STARTED;
    ActionController::StopExecuting();
    isInProgress = false;
}

// The skip's save must carry the tag the first mission pays, or the next launch refuses it and
// starts over.
void Page_Tutorial::CompleteFirstMission()
{
    Mission* first = MissionController::FindMissionByTitle(FirstMissionTitle);
    if (first && !first->completed)
        first->CompleteInstantly();
}

void Page_Tutorial::OnMenu()
{
    if (DeveloperHooks* developer = Hook<DeveloperHooks>::Get())
        developer->OpenMenu();
    else
        engine::Log::Warning("Page_Tutorial: the cheat panel exists only in developer runs");
}

void Page_Tutorial::OnSkip()
{
    Analytics::AddEvent("tutorial_skip", Analytics::SendEvent::ONCE);
    Analytics::AddEvent("tutorial_complete", Analytics::SendEvent::ONCE);
    // This must come before the stage is set, because it puts a running tutorial's stage back to
    // NOT_STARTED; the flags LockTheBoard closed are then opened one by one.
    ShutDownTutorial();
    CameraController::CenterCameraOnPlayer();
    GameState::canGlobeBeRotated = true;
    GameState::showQuestionsOnGround = true;
    GameState::showConnections = true;
    GameState::showCitySpots = true;
    GameState::showObjectives = true;
    GameState::canBubblesBeDismissed = true;
    // The opening hid the question boxes until the guide's scripts show them again; skipped, they
    // would stay hidden for the rest of the run.
    QuestionController::showQuestions = true;
    GameState::stage = GameState::Stage::EARLY_STAGE_1;
    CompleteFirstMission();
    MissionController::SpawnNewMissionMaybe(true);
    // The save comes after the first mission is completed and the next one has had its chance to
    // spawn, so it can hold both; by now IsTutorialInProgress1 is false as well.
    GameState::SaveGameState();
    Menu::SetState(Menu::State::CityArrival);
}

void Page_Tutorial::Tick()
{
    // The page stays on through other menu states, where dragging, focus and Escape are not its
    // business.
    if (!Menu::IsState(Menu::State::Tutorial))
        return;
    if (GameState::canGlobeBeRotated)
        GlobeInteraction::PerformGlobeDragging(true);
    else
        CameraController::ApplyFocusToGlobe();
    if (engine::Input::GetKeyDown(engine::Key::Escape)) {
        ShutDownTutorial();
        Menu::SetState(Menu::State::FrontPage);
    }
}

} // namespace game
