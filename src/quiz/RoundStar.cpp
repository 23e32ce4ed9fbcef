/*
 * Draws one star of the rounds panel and handles its button. Open stores the round and starts
 * Sequence_Open, which places the star, hides its optional parts and reveals the fitting ones in
 * steps 0.05 seconds apart. The sequence leaves its decision in showTimer; a tap arrives through
 * OnUiMessage, and OnRetryOrOpen reads that flag to tell the page what to do.
 */
#include "quiz/RoundStar.h"

#include "quiz/Page_Rounds.h"
#include "quiz/RoundScore.h"

#include "core/GameState.h"
#include "globe/AutoLabel.h"
#include "world/City.h"

#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

namespace game {

namespace {

// A handle that resolves to nothing is skipped, so a star lacking one part still shows the others.
void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (engine::SceneObject* o = object.Get())
        o->SetActive(active);
}

} // namespace

void RoundStar::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("labelPercent", labelPercent);
    fields.Ref("labelRetryOrOpen", labelRetryOrOpen);
    fields.Ref("pivotRetry", pivotRetry);
    fields.Ref("pivotTimer", pivotTimer);
    fields.Ref("pivotClock", pivotClock);
    fields.Ref("pivotLock", pivotLock);
    fields.Ref("sprStarGreen", sprStarGreen);
    fields.Ref("sprStarWhite", sprStarWhite);
    fields.Ref("sprStarGold", sprStarGold);
    fields.Ref("autoGem", autoGem);
    fields.Read("dx", dx);
}

void RoundStar::Hide() { Object().SetActive(false); }

void RoundStar::Open(int round)
{
    // Stored before the sequence starts, because the sequence takes its position, colour and score
    // from it.
    roundIdx = round;
    Object().SetActive(true);
    StartSequence(Sequence_Open());
}

engine::Sequence RoundStar::Sequence_Open()
{
    // Fetched once and used again after both waits, so the city has to outlive the sequence.
    const City* city = GameState::currentCity;
    if (!city)
        co_return;
    dx = RoundScore::StarSpacing(city->numRoundsAvailable);
    GetNode().SetLocalPosition({RoundScore::StarX(roundIdx, city->numRoundsAvailable), 0, 0});
    // The star may be opened again for another round, and a part left on from last time would stay
    // visible, as the retry button and the score are only switched on further down.
    SetActive(pivotRetry, false);
    SetActive(pivotTimer, false);
    SetActive(pivotClock, false);
    SetActive(pivotLock, false);
    if (engine::Label* label = labelPercent.Get())
        label->Object().SetActive(false);
    // Rank 0 is white, 1 green, 2 gold; another value would show no star at all.
    const int rank = city->GetStarColorRank(roundIdx);
    SetActive(sprStarWhite, rank == 0);
    SetActive(sprStarGreen, rank == 1);
    SetActive(sprStarGold, rank == 2);
    co_await engine::wait::Seconds {0.05f};

    showTimer = false;
    // Only the round right after the completed ones can be waiting. With 3 rounds completed, index
    // 3 gets the clock while the city is not ready, and index 4 and above get the lock.
    if (roundIdx == city->numCompletedRounds) {
        showTimer = !city->IsReady();
        SetActive(pivotClock, showTimer);
    }
    SetActive(pivotLock, roundIdx > city->numCompletedRounds);
    co_await engine::wait::Seconds {0.05f};

    std::string key;
    AutoLabel::LabelType price = AutoLabel::LabelType::GemsToReplayRound;
    if (showTimer) {
        SetActive(pivotTimer, true);
        key = "open_now";
        price = AutoLabel::LabelType::GemsToUnlockNewRound;
    } else {
        // A white star has no score to show and nothing to replay, so it ends without label or
        // button.
        if (rank == 0)
            co_return;
        const int percent = RoundScore::Percentage(city->GetNumWrongAnswersInRound(roundIdx));
        if (engine::Label* label = labelPercent.Get()) {
            label->Object().SetActive(true);
            label->SetText(std::to_string(percent) + "%");
        }
        // A full score cannot be improved, so the percentage stays and no button appears; one
        // mistake gives 95 and the button.
        if (percent >= 100)
            co_return;
        key = "retry";
    }
    SetActive(pivotRetry, true);
    if (engine::Label* label = labelRetryOrOpen.Get())
        label->SetText(engine::Localization::Get(key));
    if (AutoLabel* gems = autoGem.Get()) {
        // The type has to be set before the refresh, or the label would show the price for the
        // other offer.
        gems->type = price;
        gems->RefreshNow();
    }
}

void RoundStar::OnRetryOrOpen()
{
    Page_Rounds* page = Page_Rounds::instance;
    if (!page)
        return;
    if (showTimer)
        page->OnOpenRoundNow();
    else
        page->OnRetryRound(roundIdx);
}

void RoundStar::OnUiMessage(std::string_view message)
{
    if (message == "OnRetryOrOpen")
        OnRetryOrOpen();
    else
        engine::Log::Warning("RoundStar has no handler '" + std::string(message) + "'");
}

} // namespace game
