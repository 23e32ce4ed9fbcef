#pragma once

#include "core/Page.h"

#include "engine/base/Handle.h"

namespace game {

class ActionSequence;
class NPC;

// The screen of an offer: it starts the character's approach script and, once the script has ended,
// sends the player to the pickup (accepted), back to the city (declined) or lets the character sleep
// through its cool-down (failed).
class Page_QuestApproach : public Page {
public:
    static inline Page_QuestApproach* instance = nullptr;
    engine::Handle<NPC> currentNPC;

    static void Reset() { instance = nullptr; }

    void InitSelf() override;
    // The approach script it started; null when the mission has none (nothing else happens then).
    static ActionSequence* OnApproach(NPC& npc);

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    void OnFailed(NPC& npc);
    static void OnAccepted(NPC& npc);
    static void OnDeclined(NPC& npc);
};

} // namespace game
