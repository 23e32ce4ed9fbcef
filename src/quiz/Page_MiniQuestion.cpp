/*
 * Fills a small answer popup and keeps it beside a spot on the globe. PrepareSpecificQuestion
 * wakes the page, stores the question in static state and starts a sequence that waits a few
 * frames, places the options and plays the popup clip. LateTick then moves the pivot after the
 * spot until a click switches the object off. InitSelf has to run first, since it registers the
 * page and its pivot.
 */
#include "quiz/Page_MiniQuestion.h"

#include "quiz/QuestionSheet.h"
#include "quiz/QuestionSpot.h"

#include "core/Utils.h"
#include "globe/InputController.h"

#include "engine/animation/Animation.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"

#include <string>

namespace game {

namespace {

constexpr float HiddenAlpha = 0.01f;
constexpr int FramesBeforePlacing = 3;

std::string ButtonPath(int slot) { return "PIVOT/PIVOT_QNA/Answer" + std::to_string(slot + 1) + "/Button"; }

} // namespace

void Page_MiniQuestion::InitSelf()
{
    instance = this;
    staticPivot = &GetNode();
    Object().SetActive(false);
}

void Page_MiniQuestion::DeactivatePage()
{
    Page::DeactivatePage();
    StopAllSequences();
}

// The answers' group, a panel or a widget, stays nearly clear until the scene's "popup" clip raises it.
void Page_MiniQuestion::PrepareSpecificQuestion(const Question& question, QuestionSpot* spot)
{
    if (!instance)
        return;
    instance->Object().SetActive(true);
    // Runs before the sequence starts, so the old labels do not show during the frames it waits.
    if (engine::Node* qna = staticPivot->Find("PIVOT/PIVOT_QNA")) {
        if (auto* panel = qna->Object().GetComponent<engine::Panel>())
            panel->SetAlpha(HiddenAlpha);
        else if (auto* widget = qna->Object().GetComponent<engine::Widget>())
            widget->SetAlpha(HiddenAlpha);
    }
    // The question is copied, so the caller's object need not outlive the popup.
    currentQuestion = question;
    instance->StartSequence(instance->Async_OpenQuestion(spot));
}

engine::Sequence Page_MiniQuestion::Async_OpenQuestion(QuestionSpot* spot)
{
    currentQuestionSpot = spot;
    QuestionSheet::LoadImage(currentQuestion.image);
    for (int frame = 0; frame < FramesBeforePlacing; ++frame)
        co_await engine::wait::NextFrame {};
    PlaceOptions();
    if (engine::Node* pivot = GetNode().Find("PIVOT"))
        if (auto* anim = pivot->Object().GetComponent<engine::Animation>(); anim && anim->Play("popup"))
            anim->Sample();
}

// The right answer is the list's first until it is drawn; with more than four answers it may not be,
// and then it takes a random slot.
void Page_MiniQuestion::PlaceOptions()
{
    unaddedOptions = currentQuestion.options;
    while (unaddedOptions.size() < size_t(NumOptions))
        unaddedOptions.push_back("Option " + std::to_string(unaddedOptions.size() + 1));
    correctOptionIndex = -1;
    for (int slot = 0; slot < NumOptions; ++slot) {
        // The draw is an index into what is left. With options A, B, C, D and draws 2 and 0, slot
        // 0 gets C and slot 1 gets A, so correctOptionIndex becomes 1.
        const int drawn = engine::Random::Range(0, int(unaddedOptions.size()));
        options[size_t(slot)] = nullptr;
        if (engine::Node* button = GetNode().Find(ButtonPath(slot))) {
            button->Object().SetActive(true);
            if (engine::Node* labelNode = button->Find("Label"))
                options[size_t(slot)] = labelNode->Object().GetComponent<engine::Label>();
        }
        if (engine::Label* label = options[size_t(slot)].Get()) {
            label->SetText(unaddedOptions[size_t(drawn)]);
            label->SetAlpha(1);
        }
        unaddedOptions.erase(unaddedOptions.begin() + drawn);
        // Index 0 is the right answer until it is first drawn; after that another option moves to
        // the front, which is why the -1 test is needed.
        if (drawn == 0 && correctOptionIndex == -1)
            correctOptionIndex = slot;
    }
    // Reached when there are more options than slots and index 0 was not drawn. The right answer
    // is then still at the front of the list and replaces the text of one slot.
    if (correctOptionIndex == -1) {
        correctOptionIndex = engine::Random::Range(0, NumOptions);
        if (engine::Label* label = options[size_t(correctOptionIndex)].Get())
            label->SetText(unaddedOptions.front());
    }
}

void Page_MiniQuestion::Tick()
{
    if (InputController::IsClicked())
        Object().SetActive(false);
}

void Page_MiniQuestion::LateTick()
{
    const QuestionSpot* spot = currentQuestionSpot.Get();
    // The spot is held by a handle and may be gone; the pivot then keeps its last place.
    engine::Node* pivot = spot ? GetNode().Find("PIVOT") : nullptr;
    if (pivot)
        Utils::SetUiPositionOfUiPivot(*pivot, Utils::GetUiPositionFromWorldPos(spot->geopos.GetWorldPos()));
}

void Page_MiniQuestion::Reset()
{
    instance = nullptr;
    staticPivot = nullptr;
    currentQuestion = {};
    currentQuestionSpot = nullptr;
    unaddedOptions.clear();
    correctOptionIndex = -1;
    options = {};
}

void Page_MiniQuestion::OnRemoved()
{
    if (instance == this) {
        instance = nullptr;
        staticPivot = nullptr;
    }
}

} // namespace game
