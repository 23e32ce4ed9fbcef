/*
 * Shows a notice for a language still in beta, then sends the player onward. Entering the page
 * starts Sequence_Open, which either calls Leave straight away or opens the panel; OnOK then
 * starts Sequence_Close, which ends in the same Leave. The state field decides whether OK counts,
 * and ingame, captured on entry, picks the exit: the spinning globe before a game has started, the
 * arrival at the city during one.
 */
#include "progression/Page_LanguageDisclaimer.h"

#include "characters/CharacterController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "core/AppState.h"
#include "core/GameState.h"
#include "core/LanguageFlag.h"
#include "core/MirovaneSwitch.h"
#include "globe/CameraController.h"
#include "globe/SoundManager.h"

#include "engine/animation/Animation.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Toggle.h"

namespace game {

namespace {

constexpr float IntroFadeSeconds = 4;
constexpr float MixerSeconds = 0.5f;

} // namespace

void Page_LanguageDisclaimer::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("toggleMirovane", toggleMirovane);
    fields.Ref("anim", anim);
    texts.Read(fields);
}

void Page_LanguageDisclaimer::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    state = State::CLOSED;
}

void Page_LanguageDisclaimer::ActivatePage(Menu::State oldState)
{
    if (engine::Toggle* toggle = toggleMirovane.Get())
        toggle->SetValue(AppState::GetBool(AppState::Keys::mirovane), false);
    Page::ActivatePage(oldState);
    texts.Apply();
    ingame = GameState::stage != GameState::Stage::NOT_STARTED;
    StartSequence(Sequence_Open());
}

// The notice counts as shown once it is open, OK or not.
engine::Sequence Page_LanguageDisclaimer::Sequence_Open()
{
    // Leave switches the menu state, so the wait keeps that out of the switch that is still
    // entering this page.
    co_await engine::wait::NextFrame {};
    const Language* language = LanguageFlag::FindCurrentLanguage();
    engine::Animation* panel = anim.Get();
    if (!language || !language->isBeta || AppState::GetBool(AppState::Keys::disclaimerShown) || !panel) {
        Leave();
        co_return;
    }
    state = State::OPENING;
    co_await Sequence_PanelOpen(*panel);
    state = State::OPEN;
    AppState::SetBool(AppState::Keys::disclaimerShown, true);
}

void Page_LanguageDisclaimer::OnOK()
{
    if (state == State::OPEN)
        StartSequence(Sequence_Close());
}

engine::Sequence Page_LanguageDisclaimer::Sequence_Close()
{
    // Leaving OPEN before the closing animation makes OnOK ignore further taps while it plays.
    state = State::CLOSING;
    if (engine::Animation* panel = anim.Get())
        co_await Sequence_PanelClose(*panel);
    state = State::CLOSED;
    Leave();
}

void Page_LanguageDisclaimer::OnToggleMirovane()
{
    if (engine::Toggle::Current() && toggleMirovane)
        MirovaneSwitch::Store(toggleMirovane->Value());
}

void Page_LanguageDisclaimer::OnUiMessage(std::string_view message)
{
    if (message == "OnOK")
        OnOK();
    else if (message == "OnToggleMirovane")
        OnToggleMirovane();
}

void Page_LanguageDisclaimer::Leave() const
{
    if (!ingame) {
        Menu::SetState(Menu::State::SpinningTheGlobe);
        return;
    }
    // Page_Profile sends the player off in a poof when a game is running, so a player found
    // DISABLED here has to appear again before play goes on.
    if (CharacterController* player = NPCController::player.Get())
        if (player->GetAnimationState() == CharacterController::State::DISABLED)
            player->Appear();
    CameraController::CenterCameraOnPlayer();
    SoundManager::StartFadeOut("SND_MUSIC_INTRO", IntroFadeSeconds);
    SoundManager::TransitionTo("Game", MixerSeconds, false);
    Menu::SetState(Menu::State::CityArrival);
}

void Page_LanguageDisclaimer::OnRemoved()
{
    // A newer page may have registered itself in InitSelf already; its pointer must survive the
    // removal of this one.
    if (instance == this)
        instance = nullptr;
}

} // namespace game
