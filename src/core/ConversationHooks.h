#pragma once

#include <string>

namespace game {

class NPC;
class SpeechBubble;

// What the front pages and the characters ask of the conversation page and its bubbles.
class ConversationHooks {
public:
    static constexpr const char* Name = "ConversationHooks";
    virtual ~ConversationHooks() = default;
    virtual void CloseActiveThoughtBubble() = 0;
    virtual void CloseConversation() = 0;
    virtual void CloseMissionInfoBubbles() = 0;

    // The character of the open conversation; null when none is open.
    virtual NPC* CurrentNPC() = 0;
    // The thought bubble the board shows; null when none does.
    virtual SpeechBubble* ActiveThoughtBubble() = 0;
    // The open conversation goes on: its text's typing completes.
    virtual void OnBubble() = 0;
    // The character's mission status, typed at once, turning the pair toward each other.
    virtual void OpenMissionStatus(NPC& npc) = 0;
    // A short mission note in the character's bubble, typed at once.
    virtual void OpenMissionShortInfo(NPC& npc, const std::string& text, bool turn_toward_each_other) = 0;
};

} // namespace game
