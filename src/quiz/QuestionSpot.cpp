/*
 * Runs a question box as a state machine: the public calls set a state and start a clip, and Tick
 * completes the opening, closing, flying and paying once that clip has ended. Meanwhile the clip
 * feeds two progress values in through SetAnimatedFloat, and ApplyAnimTarget uses them to blend
 * the box from its remembered pose toward its target. That pose and target must therefore be
 * stored before a move begins. The style is kept apart from the state: it picks the picture and
 * decides how a tap is answered.
 */
#include "quiz/QuestionSpot.h"

#include "quiz/ShortageNote.h"

#include "quiz/Page_Question.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionSheet.h"

#include "globe/InputController.h"
#include "globe/PoofController.h"
#include "globe/SoundManager.h"

#include "world/City.h"
#include "world/GeoManager.h"
#include "world/Question.h"
#include "world/QuestionSpotHooks.h"
#include "world/SpeechBubbleHooks.h"
#include "world/TravelBoardHooks.h"
#include "world/WonderInfo.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/ShopHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

namespace {

engine::SceneObject* CityObject(const City* city) { return city ? &city->Object() : nullptr; }

} // namespace

QuestionSpot::Style QuestionSpot::UsableStyle(const City& boxCity)
{
    if (!boxCity.IsReady() || boxCity.roundIsWaitingForContinue)
        return Style::WAITING;
    // The comparison is strict: with 3 tokens and 2 NORMAL boxes the answer is NORMAL, with 3 such
    // boxes it is UNAVAILABLE.
    return QuestionController::CountQuestionSpots(&boxCity, Style::NORMAL) < GameState::GetNumTokens()
        ? Style::NORMAL
        : Style::UNAVAILABLE;
}

void QuestionSpot::Open(Question* q, Style newStyle)
{
    question = q;
    style = newStyle;
    state = State::TURNING_ON;
    // Takes the pose before the clip starts, so the blend begins where the box stands now.
    RememberPoseAndTarget(CityObject(city));
    SetStyle(newStyle);
    Object().SetActive(true);
    Play(newStyle == Style::ANSWERED ? "qbox_open_checked" : newStyle == Style::TUTORIAL ? "qbox_open_big" : "qbox_open", true);
    ScaleQuestionMark();
}

void QuestionSpot::Close()
{
    // A second call would restart the clip and take a pose from the middle of the move as the
    // starting one.
    if (state == State::TURNING_OFF)
        return;
    // A hidden box has no closing to show, so it goes to OFF at once, without a clip or a poof.
    if (!Object().ActiveInHierarchy()) {
        state = State::OFF;
        return;
    }
    Play("qbox_close", true);
    RememberPoseAndTarget(CityObject(city));
    state = State::TURNING_OFF;
}

void QuestionSpot::Press(bool down)
{
    // Press and release only swap ON and PRESSED. A finger lifted after Click has set CLICKED
    // therefore cannot bring the box back to ON.
    if (down && state == State::ON) {
        state = State::PRESSED;
        if (style != Style::ANSWERED)
            Play("qbox_press");
    } else if (!down && state == State::PRESSED) {
        state = State::ON;
        if (style != Style::ANSWERED && style != Style::WAITING) {
            Play("qbox_release");
            Queue("qbox_idle");
        }
    }
}

bool QuestionSpot::Click()
{
    // Set before any test, so a refused tap counts as the last one too.
    lastClickedSpot = this;
    // These three styles give their feedback and leave before the state is looked at, so they
    // react in any state.
    switch (style) {
    case Style::WAITING:
        SoundManager::PlaySound("SND_BTN_RATTLE");
        Play("qbox_rattle");
        return false;
    case Style::ANSWERED:
        SoundManager::PlaySound("SND_BTN_RATTLE");
        Play("qbox_rattle_checked");
        return false;
    case Style::UNAVAILABLE:
        InputController::HapticFeedback_Failure();
        if (ShopHooks* shop = Hook<ShopHooks>::Get())
            shop->OpenTokenMenu();
        else
            ShortageNote::NotEnoughTokens();
        return false;
    default: break;
    }
    // The state is tested first because TakeQuestion may move the sheet's cursor; a box that is
    // not up must not use up a question.
    if ((state != State::ON && state != State::PRESSED) || !TakeQuestion())
        return false;
    Play("qbox_click", true);
    state = State::CLICKED;
    // Tick reads this copy when the box leaves, to decide whether its geo spot is released.
    souvenir = question->souvenir;
    Menu::SetState(Menu::State::Question);
    question->source = Question::Source::CITY;
    Page_Question::PrepareQuestion(*question, this);
    // Each of these hooks may be absent, and then its step is skipped.
    if (TravelBoardHooks* board = Hook<TravelBoardHooks>::Get())
        board->HideBuyButton();
    if (QuestionSpotHooks* later = Hook<QuestionSpotHooks>::Get())
        later->SuspendConversation();
    if (SpeechBubbleHooks* bubbles = Hook<SpeechBubbleHooks>::Get())
        bubbles->CloseAllThoughtBubbles();
    return true;
}

bool QuestionSpot::TakeQuestion()
{
    // A question set by Open or by an earlier tap is kept.
    if (question)
        return true;
    QuestionSheet* sheet = QuestionController::currentQuestionSheet;
    if (!sheet || !city)
        return false;
    // The same sum that sets the cursor in LoadSheet: if a round had 5 questions, progress 2 in
    // round 1 would give index 7. Taking a question by this index leaves the sheet's cursor alone;
    // an index outside the list falls back to the cursor, which wraps.
    const int index = city->progressInRound + city->currentRound * City::QuestionsPerRound;
    if (index >= 0 && size_t(index) < sheet->listQuestions.size())
        question = &sheet->listQuestions[size_t(index)];
    else
        question = sheet->GetNextQuestionInSheet();
    return question != nullptr;
}

void QuestionSpot::Check()
{
    Play("qbox_check");
    // Tick has no case for this state, so the box stays as it is until another call moves it on;
    // the style makes further taps rattle.
    state = State::ANSWERED;
    style = Style::ANSWERED;
}

void QuestionSpot::CollectMoney()
{
    Play("qbox_reward_collect");
    // The money is not added here but in Tick, once the clip is over.
    state = State::COLLECTING_MONEY;
}

void QuestionSpot::SetStyle(Style newStyle)
{
    style = newStyle;
    std::shared_ptr<engine::Material> picture;
    switch (newStyle) {
    case Style::NORMAL:
    case Style::TUTORIAL:
    case Style::ANSWERED: picture = sprNormal; break;
    case Style::NPC:
    case Style::SIGHT:
        // The counter is shared by all boxes and stops at the last picture: with three pictures,
        // successive calls show 0, 1, 2, 2, 2. The clamp on reading also covers a box whose list
        // is shorter than the one before.
        if (!sprNumbered.empty()) {
            picture = sprNumbered[size_t(std::min(next_index, int(sprNumbered.size()) - 1))];
            next_index = std::min(next_index + 1, int(sprNumbered.size()) - 1);
        }
        break;
    case Style::UNAVAILABLE: picture = sprUnavailable; break;
    case Style::WAITING: picture = sprWaiting; break;
    // A thumbnail keeps the material it already has.
    case Style::THUMBNAIL: return;
    }
    engine::SceneObject* mark = pivotQ.Get();
    if (auto* renderer = mark ? mark->GetComponent<engine::MeshRenderer>() : nullptr; renderer && picture)
        renderer->SetSharedMaterial(picture);
}

void QuestionSpot::RefreshStyle()
{
    // The state stays ON, so Tick does not apply the progress values while the opening clip
    // replays, and the box keeps its place.
    SetStyle(city ? UsableStyle(*city) : Style::NORMAL);
    Play("qbox_open");
}

void QuestionSpot::ApplyAnimTarget()
{
    const engine::SceneObject* target = pivotAnimTarget.Get();
    // Without a target the box stays where it is.
    if (!target)
        return;
    engine::Node& node = GetNode();
    const engine::Node& to = target->GetNode();
    // Progress 0 is the remembered pose and 1 the target's present one, so a moving target is
    // followed. At 0.25 a target 8 units away has drawn the box 2 units closer. Turning has its
    // own progress and may run ahead or behind.
    node.SetPositionAndRotation(glm::mix(pivotOrigPos, to.Position(), progressToTargetPos),
        glm::slerp(pivotOrigRot, to.Rotation(), progressToTargetRot));
}

void QuestionSpot::TurnToRound()
{
    RememberPoseAndTarget(city ? city->GetRoundPivot() : nullptr);
    // Values left by the clip before would make the box jump at take-off.
    progressToTargetPos = progressToTargetRot = 0;
    Play("qbox_move_to_target", true);
    ReleaseSpot();
    state = State::TURNING_TO_ROUND;
}

void QuestionSpot::WaitThenTurnToRound(float time)
{
    Object().SetActive(true);
    StartSequence(Sequence_TurnToRound(time));
}

engine::Sequence QuestionSpot::Sequence_TurnToRound(float time)
{
    co_await engine::wait::Seconds {time};
    TurnToRound();
}

void QuestionSpot::Tick()
{
    switch (state) {
    case State::TURNING_ON:
        if (IsAnimating()) {
            ApplyAnimTarget();
            break;
        }
        // The clip has ended at its last values; the box stands where they put it.
        ApplyAnimTarget();
        state = State::ON;
        if (style != Style::ANSWERED && style != Style::WAITING) {
            ScaleQuestionMark();
            Queue(style == Style::TUTORIAL ? "qbox_idle_big" : "qbox_idle");
        }
        break;
    case State::ON:
        // The box closes itself once the player's current city is no longer its own.
        if (city != GameState::currentCity)
            Close();
        else if (style == Style::WAITING && city && city->IsReady() && !city->roundIsWaitingForContinue)
            RefreshStyle();
        else if (style == Style::UNAVAILABLE && city &&
            QuestionController::CountQuestionSpots(city, Style::NORMAL) < GameState::GetNumTokens())
            RefreshStyle();
        break;
    case State::COLLECTING_MONEY:
        if (!IsAnimating()) {
            // Paid once only, because Hide leaves this state in the same step.
            GameState::AddMoney(money);
            Hide();
        }
        break;
    case State::TURNING_TO_MONEY:
        if (!IsAnimating())
            state = State::MONEY;
        break;
    case State::TURNING_TO_ROUND:
        if (IsAnimating()) {
            ApplyAnimTarget();
            break;
        }
        if (city)
            city->PulseRound();
        // With a souvenir the geo spot is not released at this point.
        if (!souvenir)
            ReleaseSpot();
        Hide();
        break;
    case State::TURNING_OFF:
        if (IsAnimating()) {
            ApplyAnimTarget();
            break;
        }
        // Placed before Hide, at the spot where the closing move ended.
        PoofController::AddPoof(GetNode().Position());
        if (!souvenir)
            ReleaseSpot();
        Hide();
        break;
    default: break;
    }
}

engine::Animation* QuestionSpot::Anim()
{
    // A box of the pool may open before its first frame, so its animation is looked up on first use.
    if (!anim)
        anim = engine::Handle<engine::Animation>(GetComponent<engine::Animation>());
    return anim.Get();
}

bool QuestionSpot::IsAnimating()
{
    const engine::Animation* a = Anim();
    // A box without an animation never counts as animating, so its moves finish on the next tick.
    return a && a->IsPlaying();
}

void QuestionSpot::Play(std::string_view clip, bool sampled)
{
    engine::Animation* a = Anim();
    if (!a)
        return;
    a->Stop();
    a->Play(clip);
    // Applies the clip's first values at once instead of leaving those of the clip before in place
    // until the next update.
    if (sampled)
        a->Sample();
}

void QuestionSpot::Queue(std::string_view clip)
{
    if (engine::Animation* a = Anim())
        a->PlayQueued(clip);
}

void QuestionSpot::ScaleQuestionMark()
{
    engine::SceneObject* mark = pivotQ.Get();
    if (!mark || style == Style::ANSWERED || style == Style::WAITING)
        return;
    const float size = style == Style::TUTORIAL ? 0.2f : 0.15f;
    mark->GetNode().SetLocalScale({size, size, 1});
}

void QuestionSpot::RememberPoseAndTarget(engine::SceneObject* target)
{
    // Copies the pose, since the node itself moves during the blend. The target may be null.
    pivotOrigPos = GetNode().Position();
    pivotOrigRot = GetNode().Rotation();
    pivotAnimTarget = engine::Handle<engine::SceneObject>(target);
}

void QuestionSpot::Hide()
{
    state = State::OFF;
    Object().SetActive(false);
}

void QuestionSpot::ReleaseSpot() { GeoManager::ReleaseGeoSpot(geopos); }

bool QuestionSpot::SetAnimatedFloat(std::string_view property, float value)
{
    // The names must match the properties in the clips; false tells the caller that the property
    // is not one of these.
    if (property == "progressToTargetPos")
        progressToTargetPos = value;
    else if (property == "progressToTargetRot")
        progressToTargetRot = value;
    else
        return false;
    return true;
}

void QuestionSpot::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("pivotQ", pivotQ);
    sprNormal = Utils::ReadMaterial(fields, "sprNormal");
    sprUnavailable = Utils::ReadMaterial(fields, "sprUnavailable");
    sprWaiting = Utils::ReadMaterial(fields, "sprWaiting");
    std::vector<std::string> numbered;
    // The order of the paths is the order in which SetStyle deals out the pictures.
    if (fields.Read("sprNumbered", numbered))
        for (const std::string& path : numbered)
            sprNumbered.push_back(engine::Material::Load(path));
}

void QuestionSpot::OnRemoved()
{
    // The static pointer outlives the box and would dangle if it were left set.
    if (lastClickedSpot == this)
        lastClickedSpot = nullptr;
}

void QuestionSpot::Reset()
{
    // Both values are static and would otherwise carry over to the boxes that come next.
    lastClickedSpot = nullptr;
    next_index = 0;
}

} // namespace game
