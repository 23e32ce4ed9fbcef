#pragma once

#include "missions/MissionPageHooks.h"

#include "core/Page.h"

#include "engine/base/Handle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class Button;
class Label;
class SceneObject;
}

namespace game {

class NPC;
class Question;
class QuestionSheet;
class SpeechBubble;

// A character's multiple-choice question: the question in a bubble, the answers popping open below it in
// shuffled slots, one try, and the X while the offer may still be turned down. The result stays for the
// script's IF_TRUE and IF_FALSE; the screen then goes back to the approach.
class Page_NPCQuestion : public Page {
public:
    using Result = MissionPageHooks::QuestionResult;
    enum class State : int32_t { OFF, OPENING, WAITING_FOR_ANSWER, ANSWERED, CANCELLING, SHOWING_RESULT, RESULT_ACCEPTED, CLOSING };

    static constexpr size_t SlotCount = 4;
    // The slot's digit in the name of its button's parent.
    static constexpr size_t SlotDigitIndex = 12;

    static inline Page_NPCQuestion* instance = nullptr;
    static inline engine::Handle<NPC> currentNPC;
    static inline QuestionSheet* currentQuestionSheet = nullptr;
    static inline Question* currentQuestion = nullptr;
    static inline Result lastResult = Result::CORRECT;
    static inline State state = State::OFF;

    engine::Handle<SpeechBubble> questionBubble;
    engine::Handle<engine::SceneObject> pivotOptions;
    std::vector<engine::Handle<engine::Button>> btnOptions;
    std::vector<engine::Handle<engine::Label>> labelOptions;
    std::vector<engine::Handle<engine::Animation>> animOptions;
    std::vector<bool> usedOptions;
    std::vector<bool> closedOptions;
    int correctOptionIndex = 0;

    static void Reset();

    void InitSelf() override;
    void ActivatePage(Menu::State old_state) override;
    void DeactivatePage() override;

    static bool IsQuestionInProgress() { return state != State::OFF; }
    static bool IsWaitingForAnswer() { return state == State::WAITING_FOR_ANSWER; }
    static bool IsQuestionOpen();
    // options[0] is the right answer.
    static void OpenQuestion(NPC& npc, std::string_view question, const std::vector<std::string>& options);
    // Question number question_idx of the character's own sheet.
    static void OpenQuestion(NPC& npc, int question_idx);

    void OnAnswer();
    void OnOption(int idx);
    void OnExit();
    void OnOK();
    void OnBubble();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void LateTick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Open(int answers);
    void CloseOtherSlots(int idx);
    void CloseSlot(size_t slot, std::string_view clip);
    void Bind();
};

} // namespace game
