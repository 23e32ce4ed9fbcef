/*
 * Asks a character's multiple-choice question in a bubble and shows the answers in shuffled slots.
 * OpenQuestion fills the texts and starts Sequence_Open, which animates the slots and then waits
 * for as long as the shared static state is WAITING_FOR_ANSWER. The button handlers store the
 * outcome in lastResult and move that state on, which releases the sequence to close the slots and
 * return the menu to QuestApproach. An answer also sets ActionController's condition flag.
 */
#include "missions/Page_NPCQuestion.h"

#include "missions/ActionController.h"
#include "missions/Mission.h"
#include "missions/Page_NPC.h"

#include "quiz/QuestionSheet.h"

#include "characters/NPC.h"
#include "characters/SpeechBubble.h"

#include "globe/SoundManager.h"

#include "core/Analytics.h"
#include "core/Page_Popup.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <algorithm>

namespace game {

namespace {

// Gathers components depth first, a parent before its children. The page uses one index for
// buttons, labels and animations alike, so each slot in the scene must hold one of each, in the
// same order.
template <class T>
void Collect(engine::Node& node, std::vector<engine::Handle<T>>& out)
{
    if (T* found = node.Object().GetComponent<T>())
        out.emplace_back(found);
    for (engine::Node* child : node.Children())
        Collect(*child, out);
}

// Gives null both for an index past the end and for an object that no longer exists, so callers
// need a single check.
template <class T>
T* At(const std::vector<engine::Handle<T>>& list, size_t i)
{
    return i < list.size() ? list[i].Get() : nullptr;
}

std::string MissionTitle()
{
    const NPC* npc = Page_NPCQuestion::currentNPC.Get();
    return npc && npc->currentMission ? npc->currentMission->title : std::string();
}

} // namespace

void Page_NPCQuestion::Reset()
{
    instance = nullptr;
    currentNPC = nullptr;
    currentQuestionSheet = nullptr;
    currentQuestion = nullptr;
    lastResult = Result::CORRECT;
    state = State::OFF;
}

void Page_NPCQuestion::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("questionBubble", questionBubble);
    fields.Ref("pivotOptions", pivotOptions);
}

void Page_NPCQuestion::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("questionBubble", questionBubble);
    fields.Ref("pivotOptions", pivotOptions);
}

void Page_NPCQuestion::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    if (engine::SceneObject* pivot = pivotOptions.Get()) {
        Collect(pivot->GetNode(), btnOptions);
        Collect(pivot->GetNode(), labelOptions);
        Collect(pivot->GetNode(), animOptions);
    }
    // The flags are sized by the number of animations, which is why later code checks an index
    // against these lists and not against the buttons.
    usedOptions.assign(animOptions.size(), false);
    closedOptions.assign(animOptions.size(), false);
    Bind();
}

void Page_NPCQuestion::Bind()
{
    for (const auto& button : btnOptions)
        if (button)
            button->onClick.Add([this] { OnAnswer(); });
    SpeechBubble* bubble = questionBubble.Get();
    if (!bubble)
        return;
    const std::pair<std::string_view, void (Page_NPCQuestion::*)()> handlers[] = {
        {"BTN_X", &Page_NPCQuestion::OnExit}, {"BTN_OK", &Page_NPCQuestion::OnOK}, {"BG", &Page_NPCQuestion::OnBubble}};
    std::vector<engine::Handle<engine::Button>> buttons;
    Collect(bubble->GetNode(), buttons);
    for (const auto& button : buttons)
        for (const auto& [name, handler] : handlers)
            if (button && button->Object().Name() == name)
                button->onClick.Add([this, handler = handler] { (this->*handler)(); });
}

void Page_NPCQuestion::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void Page_NPCQuestion::ActivatePage(Menu::State old_state) { Page::ActivatePage(old_state); }

// Once the state is OFF, OnAnswer ignores late clicks.
void Page_NPCQuestion::DeactivatePage()
{
    Page::DeactivatePage();
    state = State::OFF;
}

bool Page_NPCQuestion::IsQuestionOpen() { return instance && instance->Object().ActiveSelf(); }

// Without a page it only logs a warning and leaves the state and menu as they were. The first
// option must be the correct one; the shuffle below hides that from the player.
void Page_NPCQuestion::OpenQuestion(NPC& npc, std::string_view question, const std::vector<std::string>& options)
{
    Page_NPCQuestion* page = instance;
    if (!page) {
        engine::Log::Warning("A mission question was asked with no question page in the scene");
        return;
    }
    page->Object().SetActive(true);
    Menu::SetState(Menu::State::NPCQuestion);
    state = State::OPENING;
    currentNPC = &npc;
    if (SpeechBubble* bubble = page->questionBubble.Get())
        bubble->Open(npc, question, false, false);

    int answers = int(options.size());
    // Surplus answers are dropped from the end, so the correct one at index 0 is kept whenever
    // there is at least one slot.
    if (answers > int(page->labelOptions.size())) {
        engine::Log::Warning("The question '" + std::string(question) + "' has more answers than the page has slots");
        answers = int(page->labelOptions.size());
    }
    // Entry i of the mapping is the slot that shows option i. With {2, 0, 1}, option 0 goes to
    // slot 2, option 1 to slot 0 and option 2 to slot 1, and correctOptionIndex becomes 2.
    Utils::CreateRandomMapping(answers);
    const std::vector<int>& mapping = Utils::RandomMapping();
    for (int i = 0; i < answers; ++i)
        if (engine::Label* label = At(page->labelOptions, size_t(mapping[size_t(i)])))
            label->SetText(options[size_t(i)]);
    page->correctOptionIndex = answers > 0 ? mapping[0] : 0;
    if (engine::SceneObject* pivot = page->pivotOptions.Get())
        pivot->SetActive(false);
    page->StartSequence(page->Sequence_Open(answers));
}

// Loads the question sheet on first use, by the character's object name, and keeps it on the
// character. An index outside the available questions opens nothing.
void Page_NPCQuestion::OpenQuestion(NPC& npc, int question_idx)
{
    if (!npc.questionSheet) {
        npc.questionSheet = &QuestionSheet::LoadSheet("npc_questions", nullptr, npc.Object().Name());
        npc.numQuestionsAvailable = int(npc.questionSheet->listQuestions.size());
    }
    if (question_idx < 0 || question_idx >= npc.numQuestionsAvailable)
        return;
    currentQuestionSheet = npc.questionSheet;
    // Points into the sheet's own list, so that list must not be changed while the question is in
    // use.
    currentQuestion = &npc.questionSheet->listQuestions[size_t(question_idx)];
    OpenQuestion(npc, currentQuestion->question, currentQuestion->options);
}

// Runs the question from the typing to the return to the menu state. The slots open 0.1 seconds
// apart and another 0.5 follow, so with four answers clicks count about 0.9 seconds after the
// first slot opens.
engine::Sequence Page_NPCQuestion::Sequence_Open(int answers)
{
    Page_NPC::CloseActiveThoughtBubble();
    Page_NPC::CloseMissionInfoBubbles();
    Page_Popup::RemovePopup(false);
    co_await engine::wait::EndOfFrame {};
    const engine::Handle<SpeechBubble> bubble = questionBubble;
    const auto typing = [bubble] { return bubble && bubble->IsTypingInProgress(); };
    if (typing())
        co_await engine::wait::While {typing};

    // All buttons start hidden, as a question may have fewer answers than there are slots. They
    // are enabled again because OnAnswer disables the one that was pressed.
    for (const auto& button : btnOptions)
        if (button) {
            button->Object().SetActive(false);
            button->SetIsEnabled(true);
        }
    if (engine::SceneObject* pivot = pivotOptions.Get())
        pivot->SetActive(true);
    for (size_t i = 0; i < size_t(answers); ++i) {
        if (engine::Button* button = At(btnOptions, i))
            button->Object().SetActive(true);
        if (engine::Animation* anim = At(animOptions, i)) {
            // Sampling applies the reset pose at once. Without it the second Play would take over
            // before the slot had left the pose of the previous question.
            anim->Play("option_reset");
            anim->Sample();
            anim->Play("option_open");
        }
        if (i < usedOptions.size()) {
            usedOptions[i] = false;
            closedOptions[i] = false;
        }
        SoundManager::PlaySound("SND_BTN_OPEN");
        co_await engine::wait::Seconds {0.1f};
    }
    const NPC* npc = currentNPC.Get();
    const bool dismissable = npc && npc->currentMission && npc->currentMission->CanBeDismissed();
    if (bubble)
        bubble->ShowButtons(false, false, false, dismissable, false);
    co_await engine::wait::Seconds {0.5f};

    state = State::WAITING_FOR_ANSWER;
    co_await engine::wait::While {[] { return state == State::WAITING_FOR_ANSWER; }};
    state = State::CLOSING;
    co_await engine::wait::Seconds {0.5f};
    // No slot has index -1, so every slot not yet closed is closed now. After an answer there is
    // nothing left to do; after a cancel this closes them all.
    CloseOtherSlots(-1);
    co_await engine::wait::Seconds {0.5f};
    Menu::SetState(Menu::State::QuestApproach);
}

// The flag keeps CloseOtherSlots from playing a second closing clip over the true or false one.
void Page_NPCQuestion::CloseSlot(size_t slot, std::string_view clip)
{
    if (engine::Animation* anim = At(animOptions, slot))
        anim->Play(clip);
    if (slot < closedOptions.size())
        closedOptions[slot] = true;
}

void Page_NPCQuestion::CloseOtherSlots(int idx)
{
    for (size_t slot = 0; slot < SlotCount && slot < closedOptions.size(); ++slot)
        if (int(slot) != idx && !closedOptions[slot])
            CloseSlot(slot, "option_close");
}

// Finds the slot from a digit in the name of the button's parent: '3' means slot 2. Clicks outside
// the waiting state, names without a digit from 1 to 4, and slots already used are ignored.
void Page_NPCQuestion::OnAnswer()
{
    if (state != State::WAITING_FOR_ANSWER)
        return;
    const engine::Button* pressed = engine::Button::Current();
    const engine::Node* parent = pressed ? pressed->GetNode().Parent() : nullptr;
    // The conditional yields a temporary string, and binding it to the reference keeps it alive to
    // the end of the method.
    const std::string& name = parent ? parent->Object().Name() : std::string();
    if (name.size() <= SlotDigitIndex || name[SlotDigitIndex] < '1' || name[SlotDigitIndex] > '4') {
        engine::Log::Warning("Answer button under '" + name + "' names no slot");
        return;
    }
    const size_t slot = size_t(name[SlotDigitIndex] - '1');
    if (slot >= usedOptions.size() || usedOptions[slot])
        return;
    usedOptions[slot] = true;
    if (engine::Button* button = At(btnOptions, slot))
        button->SetIsEnabled(false);
    OnOption(int(slot));
}

// Closes the other slots, then records the result. Setting the state to ANSWERED comes after
// lastResult and the condition flag, so both are in place when the sequence resumes.
void Page_NPCQuestion::OnOption(int idx)
{
    CloseOtherSlots(idx);
    const size_t slot = size_t(idx);
    if (idx == correctOptionIndex) {
        CloseSlot(slot, "option_true");
        SoundManager::PlaySound("SND_NPC_QUESTION_WIN");
        lastResult = Result::CORRECT;
        ActionController::isConditionTrue = true;
        state = State::ANSWERED;
        Analytics::AddEvent("quest_pass", Analytics::SendEvent::ALWAYS, "quest", MissionTitle());
        return;
    }
    SoundManager::PlaySound("SND_NPC_QUESTION_LOSE");
    lastResult = Result::INCORRECT;
    CloseSlot(slot, "option_false");
    ActionController::isConditionTrue = false;
    state = State::ANSWERED;
    // The text of the chosen slot is reported with a wrong answer, because the slot number means
    // nothing after shuffling.
    const engine::Label* label = At(labelOptions, slot);
    Analytics::AddEvent("quest_fail", Analytics::SendEvent::ALWAYS, "quest", MissionTitle(), "answer",
        label ? label->Text() : std::string());
}

// Leaving the WAITING_FOR_ANSWER state releases the sequence, which closes the slots just as after
// an answer. The cancel is recorded in lastResult alone.
void Page_NPCQuestion::OnExit()
{
    lastResult = Result::CANCELLED;
    state = State::CANCELLING;
}

void Page_NPCQuestion::OnOK() { state = State::RESULT_ACCEPTED; }

void Page_NPCQuestion::OnBubble()
{
    if (SpeechBubble* bubble = questionBubble.Get(); bubble && bubble->IsTypingInProgress())
        bubble->CompleteTypingInstantly();
}

// Keeps the options attached to the bubble's footer on each frame, so they follow when the bubble
// moves.
void Page_NPCQuestion::LateTick()
{
    const SpeechBubble* bubble = questionBubble.Get();
    const engine::SceneObject* footer = bubble ? bubble->pivotFooter.Get() : nullptr;
    if (engine::SceneObject* pivot = pivotOptions.Get(); pivot && footer)
        pivot->GetNode().SetPosition(footer->GetNode().Position());
}

} // namespace game
