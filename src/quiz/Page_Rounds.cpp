/*
 * Runs the rounds panel from opening to closing, with `state` deciding what may happen at each
 * moment. Activation starts Sequence_Open, which reveals the stars one after another, works out
 * `stage` from the city's progress, shows the matching heading and button, and sets OPEN last.
 * From then on a button handler or Tick may call Close, which swaps the running sequences for
 * Sequence_Close, and that one ends in the CityArrival menu state. The handlers change the city
 * before they call Close, and its flag says whether play moves on or a round is replayed.
 */
#include "quiz/Page_Rounds.h"

#include "quiz/RoundPurchase.h"
#include "quiz/RoundStar.h"

#include "core/Analytics.h"
#include "core/ConversationHooks.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/QuizHooks.h"
#include "globe/InputController.h"
#include "globe/SoundManager.h"
#include "world/City.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"


namespace game {

namespace {

// A handle that yields no object is skipped, so callers need not check which pivots are set.
void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (engine::SceneObject* o = object.Get())
        o->SetActive(active);
}

// Sampling right after Play puts the clip's pose on the object at once; a clip that Play refuses
// is not sampled.
void PlaySampled(const engine::Handle<engine::Animation>& anim, std::string_view clip)
{
    if (engine::Animation* a = anim.Get(); a && a->Play(clip))
        a->Sample();
}

// Replaces the first {0}, whose three characters give the 3 below: "{0} is done" with "Rome"
// becomes "Rome is done". A text without the placeholder comes back unchanged.
std::string Format(std::string text, const std::string& value)
{
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

// Sequence_Open fills the headings while they are still hidden, hence the search that takes in
// inactive children.
void SetHeading(const engine::Handle<engine::SceneObject>& heading, const std::string& text)
{
    if (engine::SceneObject* o = heading.Get())
        if (auto* label = o->GetComponentInChildren<engine::Label>(true))
            label->SetText(text);
}

} // namespace

void Page_Rounds::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    fields.Ref("pivot", pivot);
    texts.Read(fields);
    fields.Ref("pivotOK", pivotOK);
    fields.Ref("pivotContinue", pivotContinue);
    fields.Ref("pivotIncomplete", pivotIncomplete);
    fields.Ref("pivotComplete", pivotComplete);
    fields.Ref("pivotCompleteAndPerfect", pivotCompleteAndPerfect);
    fields.Ref("roundStars", roundStars);
}

void Page_Rounds::OpenByUser() { Menu::SetState(Menu::State::CityRounds); }

void Page_Rounds::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    state = State::CLOSED;
}

void Page_Rounds::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    texts.Apply();
    SetActive(pivot, false);
    StartSequence(Sequence_Open());
}

void Page_Rounds::DeactivatePage()
{
    Page::DeactivatePage();
    InputController::SetCapture("");
}

engine::Sequence Page_Rounds::Sequence_Open()
{
    state = State::OPENING;
    if (ConversationHooks* conversations = Hook<ConversationHooks>::Get())
        conversations->CloseActiveThoughtBubble();
    SoundManager::TransitionTo("Panel", 0.5f, false);
    // Both buttons stay hidden until the stage is known, since it decides which of them appears.
    SetActive(pivotOK, false);
    SetActive(pivotContinue, false);
    SetActive(pivot, true);
    // The off pose is laid down first, so the opening clip starts from it and not from where the
    // last closing ended.
    PlaySampled(anim, "rounds_off");
    PlaySampled(anim, "rounds_open");
    SoundManager::PlaySound("SND_ROUND_PANEL_OPEN");
    SetActive(pivotIncomplete, false);
    SetActive(pivotComplete, false);
    SetActive(pivotCompleteAndPerfect, false);
    for (const engine::Handle<RoundStar>& star : roundStars)
        if (RoundStar* s = star.Get())
            s->Hide();
    co_await engine::wait::Seconds {0.5f};

    City* city = GameState::currentCity;
    const int available = city ? city->numRoundsAvailable : 0;
    // Bounded by the slots as well as by the rounds: with 5 slots and 3 available rounds, stars 0
    // to 2 open. An empty slot is passed over without its pause.
    for (size_t idx = 0; idx < roundStars.size() && int(idx) < available; ++idx)
        if (RoundStar* s = roundStars[idx].Get()) {
            s->Open(int(idx));
            co_await engine::wait::Seconds {0.2f};
        }

    const int percentage = city ? city->GetPercentage() : 0;
    co_await engine::wait::Seconds {0.25f};

    // With 2 of 3 rounds completed the stage stays INCOMPLETE; with 3 of 3 it is COMPLETE at 90
    // percent and COMPLETE_AND_PERFECT at 100. Without a city it stays INCOMPLETE too.
    stage = Stage::INCOMPLETE;
    if (city && city->numCompletedRounds >= city->numRoundsAvailable)
        stage = percentage == 100 ? Stage::COMPLETE_AND_PERFECT : Stage::COMPLETE;
    if (city) {
        // The city object's name doubles as the key of its localized name.
        const std::string name = engine::Localization::Get(city->Object().Name());
        SetHeading(pivotIncomplete, name);
        const std::string complete = Format(engine::Localization::Get("city_is_x_complete"), name);
        SetHeading(pivotComplete, complete);
        SetHeading(pivotCompleteAndPerfect, complete);
    }
    SetActive(pivotIncomplete, stage == Stage::INCOMPLETE);
    SetActive(pivotComplete, stage == Stage::COMPLETE);
    SetActive(pivotCompleteAndPerfect, stage == Stage::COMPLETE_AND_PERFECT);
    SetActive(pivotOK, stage != Stage::COMPLETE_AND_PERFECT);
    SetActive(pivotContinue, stage == Stage::COMPLETE_AND_PERFECT);
    SoundManager::PlaySound("SND_BUTTON_POPUP");
    // Set last, because Tick and the button handlers do nothing before OPEN.
    state = State::OPEN;
}

engine::Sequence Page_Rounds::Sequence_Close(bool increaseRound)
{
    state = State::CLOSING;
    PlaySampled(anim, "rounds_close");
    SoundManager::PlaySound("SND_PANEL_CLOSE");
    // The wait holds its own copy of the handle, and also ends if the animation goes away while
    // the clip plays.
    const engine::Handle<engine::Animation> clips = anim;
    co_await engine::wait::While {[clips] { return clips && clips->IsPlaying(); }};
    // A replay starts from the round's first question, so the progress and the open question spots
    // are cleared before the arrival state takes over.
    if (!increaseRound) {
        if (City* city = GameState::currentCity)
            city->progressInRound = 0;
        if (QuizHooks* quiz = Hook<QuizHooks>::Get())
            quiz->CloseAllQuestionSpots();
    }
    state = State::CLOSED;
    Menu::SetState(Menu::State::CityArrival);
}

void Page_Rounds::Close(bool increaseRound)
{
    StopAllSequences();
    StartSequence(Sequence_Close(increaseRound));
}

// Closes the panel by itself once the city is ready and no longer waits for a continue. Close
// leads to CLOSING, which keeps this from firing again.
void Page_Rounds::Tick()
{
    const City* city = GameState::currentCity;
    if (state == State::OPEN && city && city->IsReady() && !city->roundIsWaitingForContinue)
        Close(true);
}

// The buttons act only while the panel is open, so a second tap cannot buy twice.
void Page_Rounds::OnOK()
{
    City* city = GameState::currentCity;
    if (state != State::OPEN || !city)
        return;
    // With rounds left, OK just closes the panel. Otherwise the rounds start over: with 5
    // available, a currentRound of 5 wraps to 0, while 4 is kept.
    if (stage != Stage::INCOMPLETE) {
        if (city->currentRound >= city->numRoundsAvailable)
            city->currentRound = 0;
        city->progressInRound = 0;
        city->roundIsWaitingForContinue = false;
        city->UnlockRoundNow();
        city->UpdateRoundStars(true);
    }
    Close(true);
}

void Page_Rounds::OnOpenRoundNow()
{
    City* city = GameState::currentCity;
    const GameSettings* settings = GameSettings::Instance();
    if (state != State::OPEN || !city || !settings)
        return;
    // The event is decided on the balance before Pay runs, so an attempt without enough gems is
    // not logged as a purchase.
    if (GameState::GetNumGems() >= settings->gemsToUnlockNewRound)
        Analytics::AddEvent("buy_new_round", Analytics::SendEvent::ALWAYS, "city", city->Object().Name());
    // A refused payment leaves the panel open and the city unchanged by this method.
    if (!RoundPurchase::Pay(*city, settings->gemsToUnlockNewRound, settings->tokenGiftOnBuyRound))
        return;
    city->UnlockRoundNow();
    Close(true);
}

// Needs the index of the round to replay, which the messages in OnUiMessage do not carry. Closing
// with false makes Sequence_Close reset the progress.
void Page_Rounds::OnRetryRound(int roundIdx)
{
    City* city = GameState::currentCity;
    const GameSettings* settings = GameSettings::Instance();
    if (state != State::OPEN || !city || !settings)
        return;
    if (GameState::GetNumGems() >= settings->gemsToReplayRound)
        Analytics::AddEvent("retry_round", Analytics::SendEvent::ALWAYS, "city", city->Object().Name());
    if (!RoundPurchase::Pay(*city, settings->gemsToReplayRound, settings->tokenGiftOnRetry))
        return;
    city->RetryRound(roundIdx);
    Close(false);
}

void Page_Rounds::OnUiMessage(std::string_view message)
{
    if (message == "OnOK")
        OnOK();
    else if (message == "OnOpenRoundNow")
        OnOpenRoundNow();
    else if (message == "OnClaim")
        OnClaim();
    else
        engine::Log::Warning("Page_Rounds has no handler '" + std::string(message) + "'");
}

void Page_Rounds::OnRemoved()
{
    // A page that has since taken over `instance` in its own InitSelf keeps it.
    if (instance == this)
        instance = nullptr;
}

} // namespace game
