#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class ActionSequence;
class Mission;
class NPC;

// What the scripts and the missions' entry points ask of the conversation, question and approach pages.
class MissionPageHooks {
public:
    static constexpr const char* Name = "MissionPageHooks";
    virtual ~MissionPageHooks() = default;

    // The kinds of a conversation's text.
    enum class TextType : int32_t {
        MISSION, YES_RESPONSE, NO_RESPONSE, COMPLETE, QUESTIONS, MISSION_SHORT_INFO, MISSION_INFO,
        MISSION_STATUS, MISSION_RETURN, MISSION_ALREADY_ON_A_MISSION, MISSION_THOUGHT, CANCEL,
        MISSION_CANCEL_FAILED, TUTORIAL, WAIT_FOR_OK, WAIT_FOR_OK_DONT_CLOSE, DONT_WAIT_FOR_OK,
        MISSION_FAILED_UNTIL, QUESTION,
    };
    // How the last mission question ended; kept after its page closes.
    enum class QuestionResult : int32_t { CORRECT, INCORRECT, CANCELLED };

    // The conversation page.
    virtual void OpenConversation(NPC& npc, TextType text_type, const std::string& text, float time_per_letter,
        bool allow_dismiss, bool turn_towards_player) = 0;
    // The OK or yes button was pressed since the conversation opened.
    virtual bool IsOKClicked() = 0;
    virtual bool IsConversationActive() = 0;
    virtual std::string GetMissionDescription(const Mission& mission, TextType text_type) = 0;

    // The question page: options[0] is the right answer.
    virtual void OpenQuestion(NPC& npc, const std::string& question, const std::vector<std::string>& options) = 0;
    virtual bool IsQuestionInProgress() = 0;
    virtual QuestionResult LastQuestionResult() = 0;

    // The approach page: the approach script it started, null when none.
    virtual ActionSequence* OnApproach(NPC& npc) = 0;
};

} // namespace game
