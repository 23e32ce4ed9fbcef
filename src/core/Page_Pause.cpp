#include "core/Page_Pause.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/CameraHooks.h"
#include "core/GameState.h"
#include "core/GameState_Reset.h"
#include "core/Hook.h"
#include "core/MirovaneSwitch.h"
#include "core/OutsideLinks.h"
#include "core/Page_FrontPage.h"
#include "core/PublisherHooks.h"
#include "core/SaveFile.h"
#include "core/SoundHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"

namespace game {

namespace {

constexpr const char* NavigationSource = "Settings Menu";
constexpr engine::Rgba TrackOn {0.2f, 0.75f, 0.3f, 1};
constexpr engine::Rgba TrackOff {0.85f, 0.2f, 0.2f, 1};

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

void ShowCrossPromoDrawer(bool show)
{
    if (PublisherHooks* publisher = Hook<PublisherHooks>::Get())
        publisher->ShowCrossPromoDrawer(show);
}

void PlaySound(std::string_view name)
{
    if (SoundHooks* sounds = Hook<SoundHooks>::Get())
        sounds->PlaySound(name);
}

void PlayAtOnce(const engine::Handle<engine::Animation>& anim, std::string_view clip)
{
    if (!anim)
        return;
    anim->Play(clip);
    anim->Sample();
}

void ShowSwitch(bool on, const engine::Handle<engine::SceneObject>& knob, const engine::Handle<engine::Widget>& track,
    const engine::Handle<engine::Widget>& icon)
{
    if (knob)
        knob->GetNode().SetLocalPosition({on ? Page_Pause::KnobX : -Page_Pause::KnobX, 0, 0});
    if (track)
        track->SetColor(on ? TrackOn : TrackOff);
    if (icon)
        icon->SetColor({1, 1, 1, on ? 1 : Page_Pause::OffIconAlpha});
}

const char* YesNo(bool on) { return on ? "Yes" : "no"; }

} // namespace

void Page_Pause::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    fields.Ref("pivotConfirm", pivotConfirm);
    fields.Ref("pivotMusicToggle", pivotMusicToggle);
    fields.Ref("pivotSoundToggle", pivotSoundToggle);
    fields.Ref("sprMusicToggle", sprMusicToggle);
    fields.Ref("sprSoundToggle", sprSoundToggle);
    fields.Ref("sprMusicIcon", sprMusicIcon);
    fields.Ref("sprSoundIcon", sprSoundIcon);
    fields.Ref("personalizedAdsToggle", personalizedAdsToggle);
    fields.Ref("toggleMirovane", toggleMirovane);
    fields.Ref("pivotFromGame", pivotFromGame);
    fields.Ref("pivotFromMenu", pivotFromMenu);
    texts.Read(fields);
}

void Page_Pause::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    SetActive(pivotConfirm, false);
    state = State::CLOSED;
}

void Page_Pause::ActivatePage(Menu::State oldState)
{
    if (toggleMirovane)
        toggleMirovane->SetValue(AppState::GetBool(AppState::Keys::mirovane), false);
    Page::ActivatePage(oldState);
    texts.Apply();
    StartSequence(Sequence_Open());
}

engine::Sequence Page_Pause::Sequence_Open()
{
    state = State::OPENING;
    Analytics::AddEvent("open_pausemenu", Analytics::SendEvent::ALWAYS);
    if (personalizedAdsToggle)
        personalizedAdsToggle->SetValue(!AppState::GetBool(AppState::Keys::personalizedAdsOff), false);
    SetActive(pivotFromGame, GameState::version != 0);
    SetActive(pivotFromMenu, GameState::version == 0);
    CloseOverlays(true);
    PlayAtOnce(anim, "panel_off");
    co_await engine::wait::Seconds {0.25f};
    SetActive(pivotConfirm, false);
    RefreshToggles();
    PlayAtOnce(anim, "panel_open");
    PlaySound("SND_PANEL_OPEN");
    const engine::Handle<engine::Animation> clips = anim;
    co_await engine::wait::While {[clips] { return clips && clips->IsPlaying(); }};
    ShowCrossPromoDrawer(true);
    state = State::OPEN;
}

engine::Sequence Page_Pause::Sequence_Close(State destination)
{
    state = destination;
    PlayAtOnce(anim, "panel_close");
    ShowCrossPromoDrawer(false);
    PlaySound("SND_PANEL_CLOSE");
    const engine::Handle<engine::Animation> clips = anim;
    co_await engine::wait::While {[clips] { return clips && clips->IsPlaying(); }};
    state = State::CLOSED;
    switch (destination) {
    case State::RESTARTING:
        Analytics::AddEvent("new_game", Analytics::SendEvent::ALWAYS, "sessions", GameState::numSessions, "play_time",
            GameState::secondsPlayed / 60);
        GameState::saveBoxCurrent->DeleteSaveFile();
        GameState::saveBoxCurrent->DeleteAllKeys();
        GameState_Reset::ResetGameState(0);
        Menu::SetState(Menu::State::FrontPage);
        break;
    case State::RESUMING: Menu::SetState(Menu::State::FrontPage); break;
    case State::REPROFILING: Menu::SetState(Menu::State::Profile); break;
    case State::SHOWSTATS: Menu::SetState(Menu::State::Statistics); break;
    case State::SHOWACHIEVEMENTS: Menu::SetState(Menu::State::AchievementList); break;
    case State::DEBUG_PANEL: Menu::SetState(Menu::State::Debug); break;
    default: break;
    }
    ShowCrossPromoDrawer(false);
}

// A second close while one runs would switch screens twice; a close during the opening replaces it.
void Page_Pause::Close(State destination)
{
    if (state != State::OPENING && state != State::OPEN)
        return;
    StopAllSequences();
    StartSequence(Sequence_Close(destination));
}

bool Page_Pause::Ignored() const
{
    PublisherHooks* publisher = Hook<PublisherHooks>::Get();
    return publisher && publisher->IsFullscreenMoreGamesOpen();
}

void Page_Pause::RefreshToggles()
{
    ShowSwitch(AppState::IsMusicOn(), pivotMusicToggle, sprMusicToggle, sprMusicIcon);
    ShowSwitch(AppState::IsSoundOn(), pivotSoundToggle, sprSoundToggle, sprSoundIcon);
    ApplyVolumes();
}

void Page_Pause::ApplyVolumes()
{
    if (SoundHooks* sounds = Hook<SoundHooks>::Get()) {
        sounds->SetGroupVolume("volumeMusic", AppState::IsMusicOn() ? 0 : MutedDb);
        sounds->SetGroupVolume("volumeFX", AppState::IsSoundOn() ? 0 : MutedDb);
    }
}

void Page_Pause::OnResume()
{
    if (!Ignored())
        Close(State::RESUMING);
}

void Page_Pause::OnStats()
{
    if (!Ignored())
        Close(State::SHOWSTATS);
}

void Page_Pause::OnProfile()
{
    if (Ignored())
        return;
    Analytics::AddEvent("examine_profile", Analytics::SendEvent::ALWAYS);
    Close(State::REPROFILING);
}

void Page_Pause::OnRestart()
{
    if (!Ignored())
        SetActive(pivotConfirm, true);
}

void Page_Pause::OnRestartConfirm()
{
    if (Ignored())
        return;
    SetActive(pivotConfirm, false);
    Close(State::RESTARTING);
}

void Page_Pause::OnRestartCancel()
{
    if (!Ignored())
        SetActive(pivotConfirm, false);
}

void Page_Pause::OnToggleMusic()
{
    if (Ignored())
        return;
    AppState::ToggleMusic();
    RefreshToggles();
}

void Page_Pause::OnToggleSFX()
{
    if (Ignored())
        return;
    AppState::ToggleSound();
    RefreshToggles();
}

void Page_Pause::OnTogglePersonalizedAds()
{
    if (Ignored() || !engine::Toggle::Current() || !personalizedAdsToggle)
        return;
    const bool on = personalizedAdsToggle->Value();
    AppState::SetBool(AppState::Keys::personalizedAdsOff, !on);
    if (PublisherHooks* publisher = Hook<PublisherHooks>::Get())
        publisher->SetPersonalizedAds(on);
    Analytics::AddEvent("toggle_personalads", Analytics::SendEvent::ALWAYS, "on", YesNo(on));
}

void Page_Pause::OnToggleMirovane()
{
    if (Ignored() || !engine::Toggle::Current() || !toggleMirovane)
        return;
    MirovaneSwitch::Store(toggleMirovane->Value());
}

void Page_Pause::OnPrivacyPolicy()
{
    if (Ignored())
        return;
    OutsideLinks::Open(OutsideLinks::Link::PrivacyPolicy);
    Analytics::AddEvent("open_privacy", Analytics::SendEvent::ALWAYS, "navigation_source", NavigationSource);
}

void Page_Pause::OnTermsOfService()
{
    if (Ignored())
        return;
    OutsideLinks::Open(OutsideLinks::Link::TermsOfService);
    Analytics::AddEvent("open_tos", Analytics::SendEvent::ALWAYS, "navigation_source", NavigationSource);
}

void Page_Pause::OnTwitter()
{
    if (Ignored())
        return;
    Analytics::AddEvent("social_twitter", Analytics::SendEvent::ALWAYS);
    OutsideLinks::Open(OutsideLinks::Link::ShortMessagePage);
}

void Page_Pause::OnFacebook()
{
    if (Ignored())
        return;
    Analytics::AddEvent("social_facebook", Analytics::SendEvent::ALWAYS);
    OutsideLinks::Open(OutsideLinks::Link::SocialNetworkPage);
}

void Page_Pause::OnYouTube()
{
    if (Ignored())
        return;
    Analytics::AddEvent("social_youtube", Analytics::SendEvent::ALWAYS);
    OutsideLinks::Open(OutsideLinks::Link::VideoChannel);
}

void Page_Pause::OnMoreGames()
{
    if (Ignored())
        return;
    Analytics::AddEvent("crosspromo_moregames_requested", Analytics::SendEvent::ALWAYS);
    Analytics::AddEvent("more_games_open", Analytics::SendEvent::ALWAYS, "navigation_source", NavigationSource);
    AppState::SetBool(AppState::Keys::moreGamesClicked, true);
    if (PublisherHooks* publisher = Hook<PublisherHooks>::Get())
        publisher->ShowCrossPromoMoreGames();
}

void Page_Pause::OnContactUs()
{
    if (Ignored())
        return;
    Analytics::AddEvent("contactus", Analytics::SendEvent::ALWAYS);
    OutsideLinks::Open(OutsideLinks::Link::DeveloperContact);
}

void Page_Pause::OnUiMessage(std::string_view message)
{
    using Handler = void (Page_Pause::*)();
    static constexpr std::pair<std::string_view, Handler> handlers[] = {
        {"OnResume", &Page_Pause::OnResume},
        {"OnStats", &Page_Pause::OnStats},
        {"OnProfile", &Page_Pause::OnProfile},
        {"OnRestart", &Page_Pause::OnRestart},
        {"OnRestartConfirm", &Page_Pause::OnRestartConfirm},
        {"OnRestartCancel", &Page_Pause::OnRestartCancel},
        {"OnToggleMusic", &Page_Pause::OnToggleMusic},
        {"OnToggleSFX", &Page_Pause::OnToggleSFX},
        {"OnTogglePersonalizedAds", &Page_Pause::OnTogglePersonalizedAds},
        {"OnToggleMirovane", &Page_Pause::OnToggleMirovane},
        {"OnPrivacyPolicy", &Page_Pause::OnPrivacyPolicy},
        {"OnTermsOfService", &Page_Pause::OnTermsOfService},
        {"OnTwitter", &Page_Pause::OnTwitter},
        {"OnFacebook", &Page_Pause::OnFacebook},
        {"OnYouTube", &Page_Pause::OnYouTube},
        {"OnMoreGames", &Page_Pause::OnMoreGames},
        {"OnContactUs", &Page_Pause::OnContactUs},
        // The social login and the debug button do nothing on this page.
        {"OnLogin", nullptr},
        {"OnDebug", nullptr},
    };
    for (const auto& [name, handler] : handlers)
        if (name == message) {
            if (handler)
                (this->*handler)();
            return;
        }
    engine::Log::Warning("Page_Pause has no handler '" + std::string(message) + "'");
}

void Page_Pause::Tick()
{
    if (state == State::OPEN && engine::Input::GetKey(engine::Key::Escape))
        OnResume();
    if (!Menu::IsState(Menu::State::Pause) || !Page_FrontPage::instance)
        return;
    CameraHooks* camera = Hook<CameraHooks>::Get();
    if (!camera)
        return;
    Page_FrontPage::instance->TurnGlobe(engine::Time::deltaTime);
    camera->ApplyFocusToGlobe();
}

void Page_Pause::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

} // namespace game
