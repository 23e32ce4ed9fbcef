/*
 * Presents an award card whose stars pop in one by one and, after a click, fly to the star counter
 * and are added to the game state. Tick drives the steps from OPEN over SHOW_STARS,
 * LET_USER_COLLECT_STARS, CLOSE and CLOSED to OFF, but tween callbacks and the collecting sequence
 * set the step too. The counters toGive, shown and collected are reset in the OPEN step, before
 * the first star appears.
 */
#include "progression/Page_Achievements.h"

#include "progression/Page_GameState.h"

#include "globe/InputController.h"

#include "core/ConversationHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"

#include "engine/animation/Tweens.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace game {

namespace {

constexpr std::string_view CaptureOwner = "Achievement";

} // namespace

void Page_Achievements::OnCreate() { FindNodes(); }

void Page_Achievements::FindNodes()
{
    engine::Node& node = GetNode();
    if (engine::Node* body = node.Find("PIVOT"))
        pivot = &body->Object();
    for (int i = 0; i < StarsToGive; ++i)
        if (engine::Node* star = node.Find("STARS/STAR" + std::to_string(i + 1)))
            stars[size_t(i)] = &star->Object();
}

void Page_Achievements::ActivatePage(Menu::State)
{
    InputController::SetCapture(std::string(CaptureOwner));
    step = AwardStep::OPEN;
    cardOpening = false;
    collecting = false;
    if (ConversationHooks* conversations = Hook<ConversationHooks>::Get())
        conversations->CloseActiveThoughtBubble();
    FindNodes();
    // Flattened to zero width, from which the OPEN step widens the card.
    if (pivot)
        pivot->GetNode().SetLocalScale({0, 1, 1});
    Object().SetActive(true);
    texts.Apply();
}

void Page_Achievements::DeactivatePage()
{
    Object().SetActive(false);
    // Released only while still held under this name, so a capture taken over by another owner
    // stays.
    if (InputController::GetCapture() == CaptureOwner)
        InputController::SetCapture("");
}

void Page_Achievements::UpdateStars()
{
    // Stars disappear from the end: with 3 shown and 1 collected, the first two remain active.
    for (int i = 0; i < StarsToGive; ++i)
        if (stars[size_t(i)])
            stars[size_t(i)]->SetActive(i < shown - collected);
}

// Each star pops in while it fades up; the next follows when it is opaque.
void Page_Achievements::ShowNextStar()
{
    if (shown >= toGive) {
        step = AwardStep::LET_USER_COLLECT_STARS;
        return;
    }
    ++shown;
    UpdateStars();
    engine::SceneObject* star = stars[size_t(shown - 1)].Get();
    // A missing star is skipped by calling on to the next; shown has already grown, so this ends
    // at toGive.
    if (!star) {
        ShowNextStar();
        return;
    }
    engine::Node& node = star->GetNode();
    node.SetLocalScale(engine::Vec3(0));
    const engine::Vec3 at = node.LocalPosition();
    // Centres the full set around zero from the start, so no star shifts later: with 3 to give
    // they stand at -1, 0 and 1 spacings.
    node.SetLocalPosition({(float(shown - 1) - float(toGive - 1) / 2) * StarSpacing, at.y, at.z});
    engine::Tweens::Scale(*star, engine::Vec3(1), StarPopSeconds).SetEase(engine::Ease::InOutQuint);
    engine::Tweens::Alpha(*star, 0, 1, StarFadeSeconds).SetOnComplete([this] { ShowNextStar(); });
}

// Each star is booked when the next flight starts, so every one 0.15 s after its own flight began.
engine::Sequence Page_Achievements::Sequence_Collect()
{
    for (;;) {
        if (collected > 0)
            GameState::AddStars(1, false);
        // Tested after the booking so that the last star counts too: 3 stars take four passes, the
        // first without a booking and the last without a flight.
        if (collected >= toGive)
            break;
        if (engine::SceneObject* star = stars[size_t(toGive - collected - 1)].Get()) {
            if (engine::Node* counter = Page_GameState::GetUINode(Page_GameState::UI::STARS))
                engine::Tweens::Move(*star, counter->Position(), FlightSeconds).SetEase(engine::Ease::InOutSine);
            engine::Tweens::Scale(*star, star->GetNode().LocalScale() * FlightScale, FlightSeconds)
                .SetEase(engine::Ease::InOutSine);
        }
        ++collected;
        co_await engine::wait::Seconds {CollectGapSeconds};
    }
    // The tween has to start in this same step, since Tick takes CLOSE with no tween on the card
    // as finished.
    step = AwardStep::CLOSE;
    if (pivot)
        engine::Tweens::Scale(*pivot, {0, 1, 1}, CardSeconds).SetOnComplete([this] { step = AwardStep::CLOSED; });
}

void Page_Achievements::Tick()
{
    switch (step) {
    case AwardStep::OPEN:
        if (cardOpening)
            break;
        // The step stays OPEN until the card is wide, so without this flag each frame would
        // restart the tween and reset the counters.
        cardOpening = true;
        toGive = StarsToGive;
        shown = 0;
        collected = 0;
        UpdateStars();
        if (pivot)
            engine::Tweens::Scale(*pivot, engine::Vec3(1), CardSeconds).SetEase(engine::Ease::OutQuad).SetOnComplete([this] {
                if (step != AwardStep::SHOW_STARS) {
                    step = AwardStep::SHOW_STARS;
                    ShowNextStar();
                }
            });
        else {
            step = AwardStep::SHOW_STARS;
            ShowNextStar();
        }
        break;
    case AwardStep::LET_USER_COLLECT_STARS:
        // The step does not change until the last star is booked; the flag keeps further clicks
        // from starting a second collection.
        if (!collecting && InputController::IsClicked()) {
            collecting = true;
            StartSequence(Sequence_Collect());
        }
        break;
    case AwardStep::CLOSE:
        // Without a card this is the sole way on to CLOSED, as no tween is there to report its
        // end.
        if (!pivot || !engine::Tweens::IsTweening(*pivot))
            step = AwardStep::CLOSED;
        break;
    case AwardStep::CLOSED:
        // Set before the menu change, so a further Tick falls through to the default case and the
        // change is requested once.
        step = AwardStep::OFF;
        Menu::SetState(Menu::State::Overview_Travel);
        break;
    default: break;
    }
}

} // namespace game
