/*
 * Turns named animation events into the visible state of an answer button. OnAnimationEvent picks
 * the handler by name; OnWrong only sets a timer, which Tick then plays out as a shake. OnReset
 * hides both marks and enables the button again, so it has to run before the button serves another
 * question. Pointer presses recolour the label apart from all this.
 */
#include "quiz/QuestionButtonAnimator.h"

#include "quiz/Page_Question.h"

#include "engine/animation/Animation.h"
#include "engine/base/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

#include <cmath>

namespace game {

void QuestionButtonAnimator::OnBegin() { sprite = engine::Handle<engine::Sprite>(Object().GetComponent<engine::Sprite>()); }

// A button without a child of that name is passed over.
void QuestionButtonAnimator::ShowChild(std::string_view name, bool shown)
{
    if (engine::Node* child = GetNode().Find(name))
        child->Object().SetActive(shown);
}

void QuestionButtonAnimator::StopTaps()
{
    if (auto* button = Object().GetComponent<engine::Button>())
        button->SetEnabled(false);
}

void QuestionButtonAnimator::OnReset()
{
    ShowChild("Wrong", false);
    ShowChild("Right", false);
    if (auto* button = Object().GetComponent<engine::Button>())
        button->SetEnabled(true);
}

// A second call during a shake starts it again at full swing.
void QuestionButtonAnimator::OnWrong() { shakeTimer = ShakeSeconds; }

void QuestionButtonAnimator::OnCorrect()
{
    engine::Node* right = GetNode().Find("Right");
    if (right) {
        // The mark takes the button's size before it is shown; without a sprite it keeps its own.
        if (auto* mark = right->Object().GetComponent<engine::Widget>(); mark && sprite)
            mark->SetSize(sprite->Size());
        right->Object().SetActive(true);
        if (auto* anim = right->Object().GetComponent<engine::Animation>())
            anim->Play();
    }
    StopTaps();
}

void QuestionButtonAnimator::OnUnusedCorrect() { StopTaps(); }

void QuestionButtonAnimator::OnUnusedWrong()
{
    if (auto* button = Object().GetComponent<engine::Button>())
        button->SetIsEnabled(false);
}

// Names are matched exactly and unknown ones ignored. The last is passed on to the question page,
// if there is one.
void QuestionButtonAnimator::OnAnimationEvent(std::string_view function)
{
    if (function == "OnReset")
        OnReset();
    else if (function == "OnWrong")
        OnWrong();
    else if (function == "OnCorrect")
        OnCorrect();
    else if (function == "OnUnusedCorrect")
        OnUnusedCorrect();
    else if (function == "OnUnusedWrong")
        OnUnusedWrong();
    else if (function == "OnCorrectHitTop" && Page_Question::instance)
        Page_Question::instance->OnCorrectHitTop();
}

void QuestionButtonAnimator::OnPointerPress(bool down, const Pointer&)
{
    // Only the colour changes; the label's present alpha is kept, so a fade is not undone.
    if (engine::Node* node = GetNode().Find("Label"))
        if (auto* label = node->Object().GetComponent<engine::Label>())
            label->SetColor(down ? engine::Rgba {0, 0, 0, label->Color().a} : engine::Rgba {1, 1, 1, label->Color().a});
}

void QuestionButtonAnimator::Tick()
{
    if (!(shakeTimer > 0))
        return;
    shakeTimer -= engine::Time::deltaTime;
    const float s = std::max(shakeTimer, 0.0f);
    // The time left sets the swing: up to 10 units at 0.5 s, 5 at 0.25 s. The clamp to 0 makes the
    // last step land exactly on the local origin, which must therefore be the button's resting
    // place.
    GetNode().SetLocalPosition({20 * s * std::sin(50 * s), 0, 0});
}

} // namespace game
