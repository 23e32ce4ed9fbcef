#pragma once

namespace game {

// What the front pages ask of the characters' bubbles when they clear the board.
class ConversationHooks {
public:
    static constexpr const char* Name = "ConversationHooks";
    virtual ~ConversationHooks() = default;
    virtual void CloseActiveThoughtBubble() = 0;
    virtual void CloseConversation() = 0;
    virtual void CloseMissionInfoBubbles() = 0;
};

} // namespace game
