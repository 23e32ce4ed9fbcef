/*
 * Runs the panel shown at the end of a round as a chain of sequences that share one state field.
 * Activation starts the show sequence, which fills in the verdict, counts the percentage up and
 * then brings out the buttons. OK and retry take taps only in OPEN, which the show sequence sets
 * as its last step. OK leads through a ceremony that completes the round on the current city and
 * may grant a star; a paid retry resets the round and skips the ceremony. Both end by switching
 * the menu to CityArrival.
 */
#include "quiz/Page_Round.h"

#include "quiz/RoundPurchase.h"
#include "quiz/RoundScore.h"

#include "characters/CharacterController.h"
#include "characters/Entourage.h"
#include "characters/Star.h"
#include "characters/StarController.h"
#include "core/Analytics.h"
#include "core/ConversationHooks.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/QuizHooks.h"
#include "core/StatusBarHooks.h"
#include "globe/CameraController.h"
#include "globe/InputController.h"
#include "globe/SoundManager.h"
#include "world/AchievementHooks.h"
#include "world/City.h"
#include "world/RoundCeremonyHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Localization.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

namespace game {

namespace {

// The star rises this far south of the city, clear of the avatar.
constexpr float StarLatitudeOffset = 4;
constexpr float CeremonyAltitude = 1.5f;

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    // A handle that no longer resolves is skipped, so the panel still runs when one of its parts
    // is missing.
    if (engine::SceneObject* o = object.Get())
        o->SetActive(active);
}

void SetText(const engine::Handle<engine::Label>& label, const std::string& text)
{
    if (engine::Label* l = label.Get())
        l->SetText(text);
}

void PlaySampled(const engine::Handle<engine::Animation>& anim, std::string_view clip)
{
    // Sampling right after a successful Play applies the clip's pose at once, so the previous pose
    // isn't left standing until the next animation update.
    if (engine::Animation* a = anim.Get(); a && a->Play(clip))
        a->Sample();
}

std::string Format(std::string text, const std::string& value)
{
    // Replaces the first placeholder only: "Round {0} done" with "3" gives "Round 3 done". A text
    // without one comes back unchanged.
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

// The look-at may be gone by a later reaction; then nobody turns.
void React(CharacterController::State reaction, const engine::Handle<engine::SceneObject>& lookAt)
{
    engine::SceneObject* object = lookAt.Get();
    Entourage::SetReactions(nullptr, reaction, object ? &object->GetNode() : nullptr, false);
}

void ShowLetterbox(bool shown)
{
    // Without a registered hook nothing is shown and the calling sequence simply carries on.
    if (RoundCeremonyHooks* ceremony = Hook<RoundCeremonyHooks>::Get())
        ceremony->ShowLetterbox(shown);
}

void CloseAllQuestionSpots()
{
    if (QuizHooks* quiz = Hook<QuizHooks>::Get())
        quiz->CloseAllQuestionSpots();
}

// The star of a completed round; with the pool empty the reward is booked at once instead of lost.
void GrantStar(const City& city, int roundIdx, int reward)
{
    const bool gold = city.GetStarColorRank(roundIdx) == 2;
    GeoPos pos = city.geopos;
    pos.lattitude -= StarLatitudeOffset;
    if (Star* star = StarController::SpawnStarAbovePlayer(pos, nullptr)) {
        star->value = reward;
        star->SetColor(gold);
    } else {
        engine::Log::Warning("Page_Round: no free star for round " + std::to_string(roundIdx + 1) + " of '" +
            city.Object().Name() + "'; its " + std::to_string(reward) + " star(s) are credited at once");
        GameState::AddStars(reward, gold);
    }
    if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
        bar->EnterPhase(3);
}

} // namespace

// The strings are the keys under which the references are stored, so renaming one here breaks its
// link to the stored data.
void Page_Round::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    fields.Ref("pivot", pivot);
    texts.Read(fields);
    fields.Ref("labelWellDone", labelWellDone);
    fields.Ref("labelWellDoneShadow", labelWellDoneShadow);
    fields.Ref("labelCompletedRound", labelCompletedRound);
    fields.Ref("labelPercent", labelPercent);
    fields.Ref("labelPercentBG", labelPercentBG);
    fields.Ref("pivotOK", pivotOK);
    fields.Ref("pivotOpenNow", pivotOpenNow);
    fields.Ref("pivotRetry", pivotRetry);
    fields.Ref("pivotTimer", pivotTimer);
}

void Page_Round::OpenByUser() { Menu::SetState(Menu::State::RoundComplete); }

void Page_Round::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    state = State::CLOSED;
}

void Page_Round::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    texts.Apply();
    // Stays hidden until Sequence_Show has switched off the buttons and timer left over from an
    // earlier showing.
    SetActive(pivot, false);
    StartSequence(Sequence_Show());
}

void Page_Round::DeactivatePage()
{
    Page::DeactivatePage();
    InputController::SetCapture("");
}

void Page_Round::SetPercentText(int percent)
{
    const std::string text = std::to_string(percent) + "%";
    SetText(labelPercent, text);
    SetText(labelPercentBG, text);
}

engine::Sequence Page_Round::Sequence_Show()
{
    state = State::OPENING;
    if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
        bar->ShowGemsUI();
    state = State::GRANTING_STAR;
    SoundManager::TransitionTo("Panel", 0.5f, false);
    SetActive(pivotTimer, false);
    SetActive(pivotOK, false);
    SetActive(pivotOpenNow, false);
    SetActive(pivotRetry, false);
    SetActive(pivot, true);
    PlaySampled(anim, "round_panel_reset");
    co_await engine::wait::Seconds {1};

    if (ConversationHooks* conversations = Hook<ConversationHooks>::Get())
        conversations->CloseActiveThoughtBubble();
    // The verdict stays hidden through the count; Sequence_CountScore reveals it with the stamp.
    if (engine::Label* verdict = labelWellDone.Get())
        verdict->Object().SetActive(false);

    City* city = GameState::currentCity;
    // Without a current city the panel still opens, as round 1 with no wrong answers passed in.
    const int wrong = RoundScore::CountedWrong(city ? city->GetNumWrongAnswersThisRound() : 0);
    const std::string verdict = engine::Localization::Get(RoundScore::VerdictKey(wrong));
    SetText(labelWellDone, verdict);
    SetText(labelWellDoneShadow, verdict);
    const int percentage = RoundScore::Percentage(wrong);
    // Blanked so that the figure from an earlier showing isn't visible while the panel opens; the
    // count writes the new one.
    SetText(labelPercent, "");
    SetText(labelPercentBG, "");
    if (wrong == RoundScore::MaxCountedWrong)
        if (AchievementHooks* achievements = Hook<AchievementHooks>::Get())
            achievements->MarkAsAccomplished("OH_DEAR");
    // currentRound counts from 0 and the text from 1, so index 2 reads as round 3.
    const int round = city ? city->currentRound + 1 : 1;
    SetText(labelCompletedRound, Format(engine::Localization::Get("you_completed_round_x_of"), std::to_string(round)));

    Analytics::AddEvent("round_complete", "city", city ? city->Object().Name() : std::string(), "play_time",
        GameState::secondsPlayed / 60, "score", percentage);

    PlaySampled(anim, "round_panel_open");
    SoundManager::PlaySound("SND_ROUND_PANEL_OPEN");
    // The condition holds its own copy of the handle. If the animation is removed during the wait,
    // the handle turns false and the wait ends.
    const engine::Handle<engine::Animation> clips = anim;
    co_await engine::wait::While {[clips] { return clips && clips->IsPlaying(); }};

    co_await Sequence_CountScore(percentage);

    SoundManager::PlaySound("SND_BTN_STAMP");
    PlaySampled(anim, "round_panel_react_to_stamp");
    co_await engine::wait::Seconds {0.5f};

    // A retry is offered only below 100 percent.
    ShowButtons(percentage < 100);
    SoundManager::PlaySound("SND_BUTTON_POPUP");
    // Set last: until here OnOK and OnRetry ignore taps, even though the buttons are already
    // visible.
    state = State::OPEN;
}

void Page_Round::ShowButtons(bool retry)
{
    SetActive(pivotRetry, retry);
    SetActive(pivotOK, true);
    engine::SceneObject* ok = pivotOK.Get();
    if (!ok)
        return;
    engine::Node& node = ok->GetNode();
    // The position is remembered once, before the button is first moved. Reading it again after a
    // centred showing would give x = 0 and lose the place beside retry. With a stored x of 120, OK
    // sits at 120 next to retry and at 0 when alone.
    if (!okBesideRetry)
        okBesideRetry = node.LocalPosition();
    node.SetLocalPosition(retry ? *okBesideRetry : engine::Vec3(0, okBesideRetry->y, okBesideRetry->z));
}

engine::Sequence Page_Round::Sequence_CountScore(int percentage)
{
    state = State::COUNTING_SCORE;
    SoundManager::PlaySound("SND_ROUND_PERCENTAGE_COUNT");
    // OnScoreClicked ends this loop by changing the state. A tap at 37 of 80 stops the count, and
    // the line after the loop then writes 80.
    for (int i = 0; i <= percentage && state == State::COUNTING_SCORE; ++i) {
        SetPercentText(i);
        // At double speed or more the loop runs through without waiting, so the final figure
        // appears at once.
        if (engine::Time::timeScale < 2)
            co_await engine::wait::Seconds {0.01f};
    }
    SetPercentText(percentage);
    SoundManager::StartFadeOut("SND_ROUND_PERCENTAGE_COUNT", 0.1f);
    SoundManager::PlaySound("SND_ROUND_PERCENTAGE_COUNT_END");
    // Also needed when the count ran to its end, so that later taps on the score change nothing.
    state = State::DONE_COUNTING_SCORE;
    if (engine::Label* verdict = labelWellDone.Get()) {
        verdict->Object().SetActive(true);
        if (auto* stamp = verdict->Object().GetComponent<engine::Animation>())
            stamp->Play("btn_stamp");
    }
    co_await engine::wait::Seconds {0.3f};
}

engine::Sequence Page_Round::Sequence_Close(bool proceed)
{
    state = State::CLOSING;
    PlaySampled(anim, "round_panel_close");
    SoundManager::PlaySound("SND_PANEL_CLOSE");
    SoundManager::StartFadeOut("SND_TIMER", 0.1f);
    City* city = GameState::currentCity;
    if (!proceed || !city) {
        // A retried round starts again from its first step.
        if (city)
            city->progressInRound = 0;
        CloseAllQuestionSpots();
        state = State::CLOSED;
        Menu::SetState(Menu::State::CityArrival);
        co_return;
    }
    co_await Sequence_Ceremony(*city);
    state = State::CLOSED;
    Menu::SetState(Menu::State::CityArrival);
}

engine::Sequence Page_Round::Sequence_Ceremony(City& city)
{
    // Saved before CompleteRound, because the star's colour is looked up later for the round just
    // finished. The city is held by reference across all the waits here, so it must outlive the
    // sequence.
    const int roundIdx = city.currentRound;
    co_await engine::wait::Seconds {1};

    SoundManager::PlaySound("SND_CITYSPOT_ROUND");
    ShowLetterbox(true);
    CameraController::StartGeoPosLerp(GeoPos(city.geopos.lattitude, city.geopos.longitude, CeremonyAltitude),
        CameraController::Mode::EASE_INOUT2, 1);
    RoundCeremonyHooks* ceremony = Hook<RoundCeremonyHooks>::Get();
    engine::Node* spot = ceremony ? ceremony->FirstActiveQuestionSpot() : nullptr;
    // Everyone looks at the first active question spot, or at the city if there is none. It is
    // kept as a handle because the later reactions come seconds afterwards.
    const engine::Handle<engine::SceneObject> lookAt((spot ? *spot : city.GetNode()).Object());
    React(CharacterController::State::ROUND_COMPLETE, lookAt);
    if (ceremony)
        ceremony->TurnQuestionSpotsToRound();
    co_await engine::wait::Seconds {2};

    // StarReward gets only the city and no round index, so it is asked before CompleteRound
    // changes the city.
    const int reward = RoundScore::StarReward(city);
    city.CompleteRound(roundIdx);
    if (reward == 0) {
        co_await engine::wait::Seconds {1};
        ShowLetterbox(false);
    } else {
        co_await engine::wait::Seconds {1.5f};
        ShowLetterbox(false);
        React(CharacterController::State::WIN, lookAt);
        co_await engine::wait::Seconds {0.5f};
        GrantStar(city, roundIdx, reward);
        // The star gets up to two seconds of game time: granted at 40, the wait ends at 42 or at
        // an earlier click.
        const float until = engine::Time::time + 2;
        co_await engine::wait::Until {[until] { return engine::Time::time >= until || InputController::IsClicked(); }};
        React(CharacterController::State::IDLE, lookAt);
        CameraController::CenterCameraOnPlayer();
    }

    // Only a city with rounds left gets a cooldown. It is set in wall-clock time, so game speed
    // doesn't affect it: 2.5 minutes puts the next round 150 seconds ahead. Without settings the
    // city is ready at once.
    if (city.numCompletedRounds < city.numRoundsAvailable) {
        const GameSettings* settings = GameSettings::Instance();
        const float minutes = settings ? settings->GetNextRoundCooldownMinutes() : 0;
        city.timeWhenReadyAgain = engine::WallClock::Now().AddSeconds(double(minutes) * 60);
        co_await engine::wait::Seconds {1};
    }
}

void Page_Round::Close(bool proceed)
{
    // Stopping first keeps a show sequence that is still running from writing its own states over
    // CLOSING.
    StopAllSequences();
    StartSequence(Sequence_Close(proceed));
}

// A second tap while the panel closes would complete or buy the round twice.
void Page_Round::OnOK()
{
    if (state == State::OPEN)
        Close(true);
}

void Page_Round::OnRetry()
{
    City* city = GameState::currentCity;
    const GameSettings* settings = GameSettings::Instance();
    if (state != State::OPEN || !city || !settings)
        return;
    // The retry event is logged only when the gems suffice, but Pay is called in both cases and
    // has the final say.
    if (GameState::GetNumGems() < settings->gemsToReplayRound)
        SoundManager::StartFadeOut("SND_TIMER", 0.1f);
    else
        Analytics::AddEvent("retry_round", Analytics::SendEvent::ALWAYS, "city", city->Object().Name(), "round",
            city->numCompletedRounds);
    // A refused payment leaves the round untouched and the panel in OPEN, so either button can
    // still be tapped.
    if (!RoundPurchase::Pay(*city, settings->gemsToReplayRound, settings->tokenGiftOnRetry))
        return;
    // The round is reset only once it is paid for; closing with false then skips the ceremony, so
    // it isn't counted as completed.
    city->RetryRound(city->currentRound);
    Close(false);
}

void Page_Round::OnScoreClicked()
{
    // Outside the count a tap has no effect, so it can't move a closing or open panel back to an
    // earlier state.
    if (state == State::COUNTING_SCORE)
        state = State::DONE_COUNTING_SCORE;
}

void Page_Round::OnUiMessage(std::string_view message)
{
    if (message == "OnOK")
        OnOK();
    else if (message == "OnRetry")
        OnRetry();
    else if (message == "OnScoreClicked")
        OnScoreClicked();
    else if (message == "OnClaim")
        OnClaim();
    else
        engine::Log::Warning("Page_Round has no handler '" + std::string(message) + "'");
}

void Page_Round::OnRemoved()
{
    // Another page may have registered itself in InitSelf meanwhile; its entry must survive the
    // removal of this one.
    if (instance == this)
        instance = nullptr;
}

} // namespace game
