#pragma once

#include "missions/MissionPageHooks.h"

#include "core/Page.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"

#include <string>
#include <string_view>

namespace engine {
class Button;
class Node;
}

namespace game {

class GeoPos;
class Mission;
class NPC;
class SpeechBubble;

// The one speech bubble of a conversation and the characters' thought bubbles on the board. It belongs
// to no screen state: it works in all of them and closes what the state, the camera or the city no
// longer allows.
class Page_NPC : public Page {
public:
    using TextType = MissionPageHooks::TextType;

    static constexpr float ThoughtWantedDistance = 2.0f;
    static constexpr float ThoughtKeepDistance = 2.5f;
    static constexpr float ThoughtKeepSeconds = 6;
    static constexpr float ThoughtEverySeconds = 2;
    static constexpr float ThinkingAltitude = 4;
    static constexpr float BubbleSpacing = 0.5f;

    engine::Handle<SpeechBubble> speechBubble;
    engine::Handle<SpeechBubble> thoughtBubbleTemplate;
    engine::Handle<SpeechBubble> activeThoughtBubble;
    float timeSinceLastThought = 0;
    // How long the active thought bubble has been open.
    float activeThoughtOpenFor = 0;

    static inline Page_NPC* instance = nullptr;
    static inline engine::Handle<NPC> currentNPC;
    static inline TextType textType = TextType::MISSION;
    static inline bool isOKClicked = false;
    static inline bool canConversationBeDismissed = false;
    static inline bool isConversationSuspended = false;

    static void Reset();

    void InitSelf() override;

    static void OpenConversation(NPC& npc, TextType text_type, std::string_view text, float time_per_letter,
        bool allow_dismiss, bool turn_towards_player);
    static void SuspendConversation();
    static void ReopenConversation();
    static void CloseConversation();
    static bool IsConversationActive() { return currentNPC.Get() != nullptr; }
    static bool IsConversationSuspended() { return isConversationSuspended; }
    static bool IsOKClicked() { return isOKClicked; }

    static void OpenThoughtBubble(NPC& npc);
    static SpeechBubble* GetActiveThoughtBubble();
    static void CloseActiveThoughtBubble();
    static void CloseMissionInfoBubbles();

    static std::string GetMissionThoughtString(const Mission& mission);
    static std::string GetMissionDescription(const Mission& mission, TextType type);
    // The idle parked character nearest the camera that may think aloud now; null when none.
    static NPC* ChooseThinker(const GeoPos& camera, float time_since_last_thought);

    void OnBubble();
    void OnOk();
    void OnYes();
    void OnDismiss();
    void OnCancel();
    void OnRetry();
    void OnThoughtBubble();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Conversation();
    void BindButtons(engine::Node& root);
    void BindThought(SpeechBubble& bubble);
    void UpdateShortInfoThoughts();
    void UpdateThoughts();
    // False when the frame's work ends with the conversation.
    bool KeepConversation();
    void UpdateCountdown();
};

} // namespace game
