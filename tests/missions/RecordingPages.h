/*
 * Calls that open a page append a record and raise a flag, while the queries just hand back the
 * public fields. Nothing here lowers conversationActive or questionInProgress again, so a test has
 * to write them itself to end a conversation or a question. OnApproach is the one call that
 * reaches into the mission: it clears the acceptance and hands the approach script back without
 * running it.
 */
#pragma once

#include "missions/Mission.h"
#include "missions/MissionPageHooks.h"

#include "characters/NPC.h"

#include "engine/scene/SceneObject.h"

#include <string>
#include <vector>

// The conversation, question and approach pages as records: every call is kept, and the case plays the
// player by setting the flags the pages would.
class RecordingPages final : public game::MissionPageHooks {
public:
    struct Conversation {
        std::string speaker;
        TextType textType;
        std::string text;
        float timePerLetter;
        bool dismissable;
    };
    struct Question {
        std::string asking;
        std::string question;
        std::vector<std::string> options;
    };

    void OpenConversation(game::NPC& npc, TextType text_type, const std::string& text, float time_per_letter,
        bool allow_dismiss, bool /*turn_towards_player*/) override
    {
        conversations.push_back({npc.Object().Name(), text_type, text, time_per_letter, allow_dismiss});
        // A press left from the line before must not count for this one. RunnerFixture sets
        // okClicked after each frame, so without this a second line would pass unseen.
        okClicked = false;
        conversationActive = true;
    }
    bool IsOKClicked() override { return okClicked; }
    bool IsConversationActive() override { return conversationActive; }
    std::string GetMissionDescription(const game::Mission& /*mission*/, TextType text_type) override
    {
        // Text types other than MISSION_INFO get an empty string, whatever description holds.
        return text_type == TextType::MISSION_INFO ? description : std::string();
    }

    void OpenQuestion(game::NPC& npc, const std::string& question, const std::vector<std::string>& options) override
    {
        questions.push_back({npc.Object().Name(), question, options});
        questionInProgress = true;
    }
    bool IsQuestionInProgress() override { return questionInProgress; }
    QuestionResult LastQuestionResult() override { return result; }

    // As the approach page: the offer is not accepted yet, and the approach script starts.
    game::ActionSequence* OnApproach(game::NPC& npc) override
    {
        // Noted before the mission check, so a walker without a mission still leaves its line
        // although null is returned.
        calls.push_back("approach " + npc.Object().Name());
        game::Mission* mission = npc.currentMission;
        if (!mission)
            return nullptr;
        mission->accepted = false;
        return mission->OnApproach();
    }

    std::vector<std::string> Spoken() const
    {
        std::vector<std::string> texts;
        for (const auto& c : conversations)
            texts.push_back(c.text);
        return texts;
    }

    std::vector<Conversation> conversations;
    bool okClicked = false;
    bool conversationActive = false;
    std::string description;
    std::vector<Question> questions;
    bool questionInProgress = false;
    // Set this before clearing questionInProgress, or the answer counts as correct.
    QuestionResult result = QuestionResult::CORRECT;
    std::vector<std::string> calls;
};
