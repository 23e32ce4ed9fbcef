#include "core/Page_FrontPage.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/BoardHooks.h"
#include "core/CameraHooks.h"
#include "core/CharacterHooks.h"
#include "core/EnableChildrenHooks.h"
#include "core/GameState.h"
#include "core/GameState_Reset.h"
#include "core/Hook.h"
#include "core/Loader.h"
#include "core/OutsideLinks.h"
#include "core/PublisherHooks.h"
#include "core/SoundHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float Pi = 3.14159265f;
constexpr const char* NavigationSource = "Main Menu";

bool MoreGamesListOpen()
{
    PublisherHooks* publisher = Hook<PublisherHooks>::Get();
    return publisher && publisher->IsFullscreenMoreGamesOpen();
}

void ShowCrossPromoDrawer(bool show)
{
    if (PublisherHooks* publisher = Hook<PublisherHooks>::Get())
        publisher->ShowCrossPromoDrawer(show);
}

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

bool IsPlaying(const engine::Handle<engine::Animation>& anim, std::string_view clip)
{
    return anim && anim->IsPlaying(clip);
}

void FrontPageSound()
{
    SoundHooks* sounds = Hook<SoundHooks>::Get();
    if (!sounds)
        return;
    sounds->StartFadeIn("SND_MUSIC_INTRO", 5);
    sounds->StartFadeIn("SND_AMBIENCE_SEA", 5);
    sounds->StartFadeOut("SND_MUSIC_INGAME1", 1);
    sounds->TransitionTo("FrontPage", 0.5f);
}

// The board behind the title is quiet: no city looks, the web fading out.
void QuietBoard(float webSpeed)
{
    if (BoardHooks* board = Hook<BoardHooks>::Get()) {
        board->AllCityLooksOff();
        board->FadeWebOut(webSpeed);
    }
}

} // namespace

Page_FrontPage* Page_FrontPage::instance = nullptr;
engine::Handle<engine::Animation> Page_FrontPage::pivotAnim;
engine::Handle<engine::SceneObject> Page_FrontPage::pivotBlackFade;
engine::Handle<engine::SceneObject> Page_FrontPage::pivotStartButton;

void Page_FrontPage::Reset()
{
    instance = nullptr;
    pivotAnim = {};
    pivotBlackFade = {};
    pivotStartButton = {};
}

void Page_FrontPage::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("animGDPR", animGDPR);
    fields.Ref("pivotSettings", pivotSettings);
    fields.Ref("pivotConfirmQuit", pivotConfirmQuit);
    fields.Ref("animSocialLogin", animSocialLogin);
    texts.Read(fields);
}

void Page_FrontPage::InitSelf()
{
    instance = this;
    const engine::Node& node = GetNode();
    engine::Node* anim = node.Find("ANIM");
    pivotAnim = anim ? anim->Object().GetComponent<engine::Animation>() : nullptr;
    engine::Node* fade = node.Find("ANIM/SPR_FADE");
    pivotBlackFade = fade ? &fade->Object() : nullptr;
    engine::Node* start = node.Find("ANIM/BTN_START");
    pivotStartButton = start ? &start->Object() : nullptr;
    if (!pivotAnim || !pivotBlackFade || !pivotStartButton)
        engine::Log::Warning("Page_FrontPage '" + Object().Name() + "' misses ANIM, ANIM/SPR_FADE or ANIM/BTN_START");
    SetActive(animGDPR, false);
    SetActive(pivotConfirmQuit, false);
    isMoreGamesDrawerOpen = false;
    GameState::Init();
}

void Page_FrontPage::ActivatePage(Menu::State oldState)
{
    GameState::isPlaying = false;
    StopAllSequences();
    if (oldState != Menu::State::Pause) {
        rotSpeed = 0;
        zoomTimer = 0;
    }
    isMoreGamesDrawerOpen = false;
    Page::ActivatePage(oldState);
    texts.Apply();
    SetActive(pivotConfirmQuit, false);
    firstTime = oldState == Menu::State::Off;
    SetActive(pivotSettings, !firstTime);
    gameInProgress = GameState::stage != GameState::Stage::NOT_STARTED;
    if (firstTime) {
        acceptInput = false;
        SetBlackFade(true);
        StartSequence(Sequence_FirstOpening());
    } else {
        SetBlackFade(false);
        if (oldState == Menu::State::Pause) {
            acceptInput = true;
        } else if (CameraHooks* camera = Hook<CameraHooks>::Get()) {
            if (const auto altitude = camera->Altitude())
                zoomTimer = ZoomTimerFromAltitude(*altitude);
        }
        StartSequence(Sequence_InGameOpening());
    }
    FrontPageSound();
}

void Page_FrontPage::DeactivatePage()
{
    StartSequence(Sequence_Close());
    acceptInput = false;
    ShowCrossPromoDrawer(false);
}

float Page_FrontPage::ZoomTimerFromAltitude(float altitude)
{
    return (std::asin(std::clamp((altitude - 7) * 0.2f, -1.0f, 1.0f)) + Pi / 2) * 10;
}

void Page_FrontPage::SetBlackFade(bool shown) { SetActive(pivotBlackFade, shown); }

void Page_FrontPage::PlayFromStart(std::string_view clip)
{
    if (!pivotAnim)
        return;
    pivotAnim->Play(clip);
    pivotAnim->Sample();
}

engine::Sequence Page_FrontPage::Sequence_FirstOpening()
{
    acceptInput = false;
    if (pivotAnim) {
        pivotAnim->SampleFirstFrame("atlaventura_fadein");
        pivotAnim->Stop();
    }
    for (int i = 0; i < 3; ++i)
        co_await engine::wait::NextFrame {};
    co_await engine::wait::Until {[] {
        CameraHooks* camera = Hook<CameraHooks>::Get();
        return camera && camera->Exists();
    }};
    co_await engine::wait::Until {[] { return Loader::isReady; }};
    if (SoundHooks* sounds = Hook<SoundHooks>::Get()) {
        sounds->SetGroupVolume("volumeMusic", AppState::IsMusicOn() ? 0.0f : -80.0f);
        sounds->SetGroupVolume("volumeFX", AppState::IsSoundOn() ? 0.0f : -80.0f);
    }
    if (CameraHooks* camera = Hook<CameraHooks>::Get())
        camera->FlyTo({-80, 0, 11}, 0, Interpolate::Mode::EASE_OUT);
    QuietBoard(2);
    if (BoardHooks* board = Hook<BoardHooks>::Get())
        board->SnapWebToTarget();
    PlayFromStart("atlaventura_fadein");
    co_await engine::wait::While {[] { return IsPlaying(pivotAnim, "atlaventura_fadein"); }};
    if (PublisherHooks* publisher = Hook<PublisherHooks>::Get())
        publisher->RefreshNotifications();
    co_await Sequence_Show(0);
}

engine::Sequence Page_FrontPage::Sequence_Show(float pause)
{
    if (CameraHooks* camera = Hook<CameraHooks>::Get())
        camera->FlyTo({-90, 0, 2}, 6, Interpolate::Mode::EASE_INOUT);
    co_await engine::wait::Seconds {pause};
    SetBlackFade(false);
    PlayFromStart("atlaventura_open");
    co_await engine::wait::While {[] { return IsPlaying(pivotAnim, "atlaventura_open"); }};
    SetActive(animGDPR, !AppState::GetBool(AppState::Keys::gdprAccepted));
    acceptInput = true;
}

engine::Sequence Page_FrontPage::Sequence_InGameOpening()
{
    acceptInput = false;
    CloseOverlays(false);
    QuietBoard(8);
    if (pivotAnim)
        pivotAnim->Object().SetActive(true);
    PlayFromStart("atlaventura_open");
    co_await engine::wait::Seconds {1};
    acceptInput = true;
}

engine::Sequence Page_FrontPage::Sequence_Close()
{
    if (pivotAnim && pivotAnim->Object().ActiveInHierarchy())
        PlayFromStart("atlaventura_close");
    co_await engine::wait::Seconds {1};
    Object().SetActive(false);
}

void Page_FrontPage::StartGameFromSlot(int slot)
{
    if (slot < 0 || slot >= GameState::NumProfiles)
        return;
    if (!GameState::LoadGameState(slot)) {
        StartGameFromScratch(slot);
        return;
    }
    Analytics::AddEvent("load_game", "coins", GameState::GetMoney(), "sessions", GameState::numSessions, "play_time",
        GameState::secondsPlayed / 60);
    StartGameFromCurrentState();
}

void Page_FrontPage::StartGameFromScratch(int slot)
{
    // The reset has found the start city (the settings' one, else the fallback, logged); making it
    // current again points the quiz and the country at it.
    GameState_Reset::ResetGameState(slot);
    AppState::SetInt(AppState::Keys::gameStage, int(AppState::GameStage::TUTORIAL1));
    if (City* city = GameState::currentCity)
        GameState::SetCurrentCity(*city);
    else
        engine::Log::Warning("No city to start in: the new game has no current city");
    if (CharacterHooks* characters = Hook<CharacterHooks>::Get())
        characters->VanishAllCharacters();
    StartGameFromCurrentState();
}

void Page_FrontPage::StartGameFromCurrentState()
{
    if (!AppState::GetBool(AppState::Keys::firstInteraction)) {
        AppState::SetBool(AppState::Keys::firstInteraction, true);
        Analytics::AddEvent("first_interaction", Analytics::SendEvent::ONCE);
    }
    Menu::SetState(GameState::avatar ? Menu::State::SpinningTheGlobe : Menu::State::Profile);
}

void Page_FrontPage::OnClick()
{
    const engine::Button* pressed = engine::Button::Current();
    if (MoreGamesListOpen() || !pressed || !Menu::IsState(Menu::State::FrontPage))
        return;
    if (gameInProgress) {
        if (CameraHooks* camera = Hook<CameraHooks>::Get())
            camera->CenterCameraOnPlayer();
        if (SoundHooks* sounds = Hook<SoundHooks>::Get()) {
            sounds->StartFadeOut("SND_MUSIC_INTRO", 4);
            sounds->TransitionTo("Game", 0.5f);
        }
        Menu::SetState(Menu::State::CityArrival);
        return;
    }
    SetActive(animGDPR, false);
    if (!AppState::GetBool(AppState::Keys::gdprAccepted)) {
        AppState::SetBool(AppState::Keys::gdprAccepted, true);
        Analytics::AddEvent("gdpr_accepted", Analytics::SendEvent::ALWAYS);
    }
    if (pressed->Object().Name() == StartButtonName) {
        StopAllSequences();
        StartGameFromSlot(0);
    }
}

void Page_FrontPage::OnPrivacyPolicy()
{
    OutsideLinks::Open(OutsideLinks::Link::PrivacyPolicy);
    Analytics::AddEvent("open_privacy", Analytics::SendEvent::ALWAYS, "navigation_source", NavigationSource);
}

void Page_FrontPage::OnTermsOfService()
{
    OutsideLinks::Open(OutsideLinks::Link::TermsOfService);
    Analytics::AddEvent("open_tos", Analytics::SendEvent::ALWAYS, "navigation_source", NavigationSource);
}

void Page_FrontPage::OnShowGDPRPolicy() { OutsideLinks::Open(OutsideLinks::Link::PrivacyPolicy); }

void Page_FrontPage::OnMoreGames()
{
    if (MoreGamesListOpen())
        return;
    if (isMoreGamesDrawerOpen) {
        ShowCrossPromoDrawer(false);
        PlayFromStart("atlaventura_close_drawer");
        isMoreGamesDrawerOpen = false;
        return;
    }
    Analytics::AddEvent("crosspromo_moregames_requested", Analytics::SendEvent::ALWAYS);
    PlayFromStart("atlaventura_open_drawer");
    ShowCrossPromoDrawer(true);
    isMoreGamesDrawerOpen = true;
    Analytics::AddEvent("more_games_open", Analytics::SendEvent::ALWAYS, "navigation_source", NavigationSource);
    AppState::SetBool(AppState::Keys::moreGamesClicked, true);
    if (const engine::Button* pressed = engine::Button::Current())
        if (EnableChildrenHooks* highlight = Hook<EnableChildrenHooks>::Get())
            highlight->Refresh(pressed->Object());
}

void Page_FrontPage::OnSettings()
{
    if (!MoreGamesListOpen() && Menu::IsState(Menu::State::FrontPage))
        Menu::SetState(Menu::State::Pause);
}

void Page_FrontPage::OnLogin()
{
    if (animSocialLogin) {
        animSocialLogin->Play("social_login_close");
        animSocialLogin->Sample();
    }
    if (PublisherHooks* publisher = Hook<PublisherHooks>::Get())
        publisher->SocialLogIn();
}

void Page_FrontPage::OnCancelQuit() { SetActive(pivotConfirmQuit, false); }

void Page_FrontPage::OnConfirmQuit() { engine::Device::RequestQuit(); }

void Page_FrontPage::OnUiMessage(std::string_view message)
{
    using Handler = void (Page_FrontPage::*)();
    static constexpr std::pair<std::string_view, Handler> handlers[] = {
        {"OnClick", &Page_FrontPage::OnClick},
        {"OnPrivacyPolicy", &Page_FrontPage::OnPrivacyPolicy},
        {"OnTermsOfService", &Page_FrontPage::OnTermsOfService},
        {"OnShowGDPRPolicy", &Page_FrontPage::OnShowGDPRPolicy},
        {"OnMoreGames", &Page_FrontPage::OnMoreGames},
        {"OnSettings", &Page_FrontPage::OnSettings},
        {"OnLogin", &Page_FrontPage::OnLogin},
        {"OnCancelQuit", &Page_FrontPage::OnCancelQuit},
        {"OnConfirmQuit", &Page_FrontPage::OnConfirmQuit},
    };
    for (const auto& [name, handler] : handlers)
        if (name == message) {
            (this->*handler)();
            return;
        }
    engine::Log::Warning("Page_FrontPage has no handler '" + std::string(message) + "'");
}

void Page_FrontPage::TurnGlobe(float dt)
{
    CameraHooks* camera = Hook<CameraHooks>::Get();
    auto pos = camera ? camera->GeoPosition() : std::nullopt;
    if (!pos)
        return;
    rotSpeed = std::clamp(rotSpeed + dt, 0.0f, MaxRotSpeed);
    pos->longitude += dt * rotSpeed;
    pos->altitude = 7 + 5 * std::sin(0.1f * zoomTimer - Pi / 2);
    zoomTimer += dt;
    camera->SetGeoPosition(*pos);
}

void Page_FrontPage::Tick()
{
    CameraHooks* camera = Hook<CameraHooks>::Get();
    if (!camera || !camera->Exists())
        return;
    if (acceptInput && engine::Input::GetKeyDown(engine::Key::Escape) && pivotConfirmQuit)
        pivotConfirmQuit->SetActive(!pivotConfirmQuit->ActiveSelf());
    if (!Menu::IsState(Menu::State::FrontPage))
        return;
    if (acceptInput && !camera->IsLerping())
        TurnGlobe(engine::Time::deltaTime);
    camera->ApplyFocusToGlobe();
    if (!gameInProgress)
        if (const auto pos = camera->GeoPosition())
            camera->SetSolarLongitude(pos->longitude);
}

void Page_FrontPage::OnRemoved()
{
    if (instance == this)
        Reset();
}

} // namespace game
