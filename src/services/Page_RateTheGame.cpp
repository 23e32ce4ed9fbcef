/*
 * Asks the player for a store rating and records the answer in the app preferences. RateTheGame
 * switches the menu to this page when CanRate agrees; the page then opens and closes through two
 * sequences that follow its animation. The button handlers record the choice and return to
 * CityArrival, some after closing instantly. The shared static state tells activation and
 * deactivation whether an animation is still due.
 */
#include "services/Page_RateTheGame.h"

#include "quiz/Mirovane.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/GameSettings.h"
#include "core/OutsideLinks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/platform/LinkOpener.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

constexpr auto ALWAYS = Analytics::SendEvent::ALWAYS;

void Leave() { Menu::SetState(Menu::State::CityArrival); }

} // namespace

bool Page_RateTheGame::CanRate()
{
    if (AppState::GetBool(AppState::Keys::gameRated) || AppState::GetBool(AppState::Keys::dontRate))
        return false;
    // Strictly greater: with a limit of 2, sessions 1 and 2 stay silent and session 3 asks.
    return AppState::GetInt(AppState::Keys::sessions) > SessionsBeforeAsking;
}

void Page_RateTheGame::RateTheGame()
{
    if (CanRate())
        Menu::SetState(Menu::State::RateTheGame);
}

std::string Page_RateTheGame::StoreAddress()
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings || settings->urlAppStore.empty())
        return {};
    if (settings->appPackageId.empty()) {
        engine::Log::Warning("No app package id to open the store page with");
        return {};
    }
    // An address that already has a query gets "&id=...", a plain one gets "?id=...".
    const char joint = settings->urlAppStore.find('?') == std::string::npos ? '?' : '&';
    return settings->urlAppStore + joint + "id=" + Mirovane::PercentEncoded(settings->appPackageId);
}

void Page_RateTheGame::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    texts.Read(fields);
}

void Page_RateTheGame::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    state = State::CLOSED;
}

void Page_RateTheGame::ActivatePage(Menu::State /*oldState*/)
{
    // A second activation during the opening clip would start a parallel opening sequence.
    if (state == State::OPENING)
        return;
    Object().SetActive(true);
    texts.Apply();
    StartSequence(Sequence_Open());
}

void Page_RateTheGame::DeactivatePage()
{
    // After CloseInstantly the state is CLOSED, so the page hides at once; from OPEN or OPENING it
    // plays the closing clip first.
    if (state == State::CLOSING || state == State::CLOSED) {
        Object().SetActive(false);
        return;
    }
    StartSequence(Sequence_Close());
}

void Page_RateTheGame::CloseInstantly()
{
    if (anim && anim->Play("popup_off"))
        anim->Sample();
    // Set even without an animation, since DeactivatePage relies on it to skip the closing clip.
    state = State::CLOSED;
}

void Page_RateTheGame::OnOK()
{
    // Stored before the store opens, so CanRate refuses from here on whatever the player does
    // there.
    AppState::SetBool(AppState::Keys::gameRated, true);
    engine::LinkOpener::Open(StoreAddress());
    Analytics::AddEvent("rate_ok", ALWAYS);
    CloseInstantly();
    Leave();
}

void Page_RateTheGame::OnSupport()
{
    OutsideLinks::Open(OutsideLinks::Link::SocialNetworkPage);
    Analytics::AddEvent("rate_report", ALWAYS);
    CloseInstantly();
    Leave();
}

void Page_RateTheGame::OnDontAskAgain()
{
    // Unlike OnOK, this leaves the state as it is, so a following DeactivatePage still plays the
    // closing clip.
    AppState::SetBool(AppState::Keys::dontRate, true);
    Analytics::AddEvent("rate_dontask", ALWAYS);
    Leave();
}

void Page_RateTheGame::OnExit()
{
    // Stores nothing, so the question can come again.
    Analytics::AddEvent("rate_notnow", ALWAYS);
    Leave();
}

void Page_RateTheGame::OnUiMessage(std::string_view message)
{
    if (message == "OnOK")
        OnOK();
    else if (message == "OnSupport")
        OnSupport();
    else if (message == "OnDontAskAgain")
        OnDontAskAgain();
    else if (message == "OnExit")
        OnExit();
}

engine::Sequence Page_RateTheGame::Sequence_Open()
{
    state = State::OPENING;
    if (anim && anim->Play("popup_open"))
        anim->Sample();
    // Without an animation Playing is false and the page counts as open at once.
    while (Playing())
        co_await engine::wait::NextFrame {};
    state = State::OPEN;
}

engine::Sequence Page_RateTheGame::Sequence_Close()
{
    state = State::CLOSING;
    if (anim && anim->Play("popup_close"))
        anim->Sample();
    while (Playing())
        co_await engine::wait::NextFrame {};
    state = State::CLOSED;
    // Hidden only after the clip has ended, or the closing would not be seen.
    Object().SetActive(false);
}

bool Page_RateTheGame::Playing() const { return anim && anim->IsPlaying(); }

void Page_RateTheGame::Reset()
{
    // Both are static and outlive the page object, so they need clearing by hand.
    instance = nullptr;
    state = State::CLOSED;
}

void Page_RateTheGame::OnRemoved()
{
    // A page that has since registered itself as the instance keeps its place.
    if (instance == this)
        instance = nullptr;
}

} // namespace game
