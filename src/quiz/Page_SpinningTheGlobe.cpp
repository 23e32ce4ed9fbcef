/*
 * Carries the player from the title screen onto the globe in one timed sequence. Activation starts
 * Sequence_ShowGameContent, which clears the stage, flies the camera to the current city and then
 * branches: a game at its first tutorial stage goes to the Tutorial menu state, any other has its
 * world set up step by step and ends in CityArrival. Meanwhile Tick handles the globe each frame,
 * keeping it on the camera's focus during the flight and letting the player drag it afterwards.
 * The steps share GameState, above all its current city and stage.
 */
#include "quiz/Page_SpinningTheGlobe.h"

#include "characters/CharacterController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "globe/CameraController.h"
#include "globe/GlobeInteraction.h"
#include "globe/Shoreline.h"
#include "globe/Snapshot.h"
#include "globe/SoundManager.h"
#include "world/ArrivalCastHooks.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/ConnectionController.h"
#include "world/CutSceneHooks.h"
#include "world/GeoManager.h"
#include "world/PlayerItemHooks.h"
#include "world/Region.h"
#include "world/WonderController.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/MissionHooks.h"
#include "core/ProgressionPageHooks.h"
#include "core/QuizHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Localization.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <optional>
#include <string>

namespace game {

namespace {

// Used both when ClearStage turns the web off and when SetUpWorld brings it back.
constexpr float WebSpeed = 2;

void PointQuizAt(City& city)
{
    if (QuizHooks* quiz = Hook<QuizHooks>::Get())
        quiz->SetCurrentCity(city);
}

// A localized "Level {0}" with level 3 gives "Level 3"; a text without the placeholder is returned
// as it is.
std::string LevelText(int level)
{
    std::string text = engine::Localization::Get("level_x");
    if (const auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(level));
    return text;
}

// Game time counted frame by frame, so a slow frame never cuts the wait short. A plain wait rather than a
// nested sequence: clang 14 cannot build that nested sequence with the sanitizers.
engine::wait::Until WaitFrames(float seconds)
{
    // The sum lives inside the lambda, so each call to WaitFrames counts from zero. At 0.25
    // seconds a frame, a wait of 1 ends on the fourth check.
    return {[seconds, waited = 0.0f]() mutable {
        waited += engine::Time::deltaTime;
        return waited >= seconds;
    }};
}

} // namespace

void Page_SpinningTheGlobe::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("shore", shore);
    fields.Ref("anim", anim);
}

void Page_SpinningTheGlobe::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    if (Shoreline* coast = shore.Get())
        coast->Object().SetActive(false);
}

void Page_SpinningTheGlobe::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void Page_SpinningTheGlobe::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    StartSequence(Sequence_ShowGameContent());
}

void Page_SpinningTheGlobe::Tick()
{
    // Dragging waits until the camera has stopped, so the player's hand and the flight do not both
    // turn the globe. The return also keeps Escape below from acting once the flight is over.
    if (!CameraController::IsLerping() && Menu::IsState(Menu::State::SpinningTheGlobe)) {
        GlobeInteraction::PerformGlobeDragging(true);
        return;
    }
    CameraController::ApplyFocusToGlobe();
    // Leaving during the flight: the title page sees no game in progress.
    if (engine::Input::GetKeyDown(engine::Key::Escape)) {
        GameState::stage = GameState::Stage::NOT_STARTED;
        Menu::SetState(Menu::State::FrontPage);
    }
}

// Runs before the sequence's first wait, so the title screen's cards, music and characters are
// dealt with before the flight begins.
void Page_SpinningTheGlobe::ClearStage()
{
    // The search includes inactive cards, so hidden ones are destroyed as well.
    for (Snapshot* card : Object().GetComponentsInChildren<Snapshot>(true))
        engine::SceneObject::Destroy(card->Object());
    showingIntro = false;
    if (engine::Animation* fade = anim.Get()) {
        fade->Play("intro_clear");
        fade->Sample();
    }
    SoundManager::StartFadeOut("SND_MUSIC_INTRO", 10);
    SoundManager::TransitionTo("Game", 0.5f, false);
    if (ProgressionPageHooks* pages = Hook<ProgressionPageHooks>::Get())
        pages->ShutDownTutorial();
    if (CutSceneHooks* cutScenes = Hook<CutSceneHooks>::Get())
        cutScenes->ShowLetterbox(false);
    if (ArrivalCastHooks* cast = Hook<ArrivalCastHooks>::Get())
        cast->MakeAllCharactersDisappear();
    if (MissionHooks* missions = Hook<MissionHooks>::Get())
        missions->StopExecuting();
    // Started and then snapped, so the web is at its target at once instead of changing during the
    // flight.
    ConnectionController::StartWebTransformation(false, WebSpeed);
    ConnectionController::SnapWebToTarget();
}

// The flight takes one second per unit of distance, up to the maximum: 2.5 units take 2.5 seconds,
// 10 units take 4. Without a camera the length is 0, and the caller goes on without a real wait.
float Page_SpinningTheGlobe::StartCameraFlight(const City& city)
{
    const GeoPos target(city.geopos.lattitude, city.geopos.longitude, CityAltitude);
    const CameraController* camera = CameraController::instance;
    const float seconds = camera ? std::min(MaxFlightSeconds, city.geopos.GetDistTo(camera->cameraGeoPos)) : 0;
    const engine::Vec2 tilt = CameraController::defaultCameraTilt;
    CameraController::StartLerp(target, tilt.x, tilt.y, 0, seconds, CameraController::Mode::EASE_INOUT2);
    // Same length and easing as the camera's lerp, so the sunlight settles as the camera arrives.
    CameraController::StartSolarLongitudeLerp(GameState::solarLongitude, seconds, CameraController::Mode::EASE_INOUT2);
    return seconds;
}

void Page_SpinningTheGlobe::BringInAvatar(const City& city)
{
    CharacterController* player = NPCController::player.Get();
    if (!player)
        return;
    player->PlaceAt(city.geopos);
    player->Object().SetActive(true);
    const engine::Vec3 at = city.GetNode().Position();
    player->AppearAt(at, at + engine::Vec3(0, -1, 0));
}

// Reached when the tutorial branch has not been taken. Brings back what the player had on the
// globe, with the web and the city effects following the saved switches in GameState.
void Page_SpinningTheGlobe::SetUpWorld(City& city)
{
    PointQuizAt(city);
    GeoManager::ReleaseGeoSpotsOfType(GeoSpot::Type::QSPOT);
    GeoManager::ReleaseGeoSpotsOfType(GeoSpot::Type::SOUVENIR);
    BringInAvatar(city);
    ConnectionController::StartWebTransformation(GameState::showConnections, WebSpeed);
    if (ProgressionPageHooks* pages = Hook<ProgressionPageHooks>::Get()) {
        // A city without a region still gets its level shown.
        const std::string region = city.region ? engine::Localization::Get(city.region->Object().Name()) : "";
        pages->ShowMessage(region, LevelText(GameState::level));
        pages->StartRegionTransitionToCurrentState(false, 1);
    }
    if (GameState::showCitySpots)
        CityController::SetEffects_CurrentCityTravelView();
    else
        CityController::SetAllCityEffectsExcept(nullptr, City::Effect::Off);
}

engine::Sequence Page_SpinningTheGlobe::Sequence_ShowGameContent()
{
    ClearStage();
    City* city = GameState::currentCity;
    // Without a city there is no target for the flight. The sequence ends here, with the stage
    // already cleared and the menu state unchanged.
    if (!city) {
        engine::Log::Error("The game entry has no current city to fly to");
        co_return;
    }
    // The call starts the flight and returns its length, so the wait lasts as long as the camera
    // moves.
    co_await engine::wait::Seconds {StartCameraFlight(*city)};

    // A new game moves to the first tutorial stage and meets the next test at once. A game left at
    // that stage enters the tutorial the same way.
    if (GameState::stage == GameState::Stage::NOT_STARTED)
        GameState::stage = GameState::Stage::TUTORIAL_STAGE1;
    if (GameState::stage == GameState::Stage::TUTORIAL_STAGE1) {
        Menu::SetState(Menu::State::Tutorial);
        co_return;
    }

    SetUpWorld(*city);
    co_await WaitFrames(1);

    // The pause gives the wonders their moment; with no souvenirs both are skipped.
    if (WonderController::GetNumAcquiredSouvenirs() > 0) {
        WonderController::ShowAcquiredWonders(true);
        co_await engine::wait::Seconds {0.5f};
    }

    ArrivalCastHooks* cast = Hook<ArrivalCastHooks>::Get();
    if (PlayerItemHooks* items = Hook<PlayerItemHooks>::Get())
        items->ShowAllItems();
    // Stays empty without a cast or if BringInFollowers returns no point. The pause is then
    // skipped, and the parked characters are brought in without a side point.
    std::optional<engine::Vec3> sidePoint;
    if (cast)
        sidePoint = cast->BringInFollowers(*city);
    if (sidePoint)
        co_await engine::wait::Seconds {0.5f};

    if (cast)
        cast->BringInParkedCharacters(*city, sidePoint);
    PointQuizAt(*city);
    co_await engine::wait::Seconds {0.5f};

    if (MissionHooks* missions = Hook<MissionHooks>::Get())
        missions->SpawnNewMissionMaybe(true);
    GameState::showObjectives = true;
    co_await engine::wait::Seconds {0.5f};

    Menu::SetState(Menu::State::CityArrival);
}

} // namespace game
