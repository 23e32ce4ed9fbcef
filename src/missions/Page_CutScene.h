#pragma once

namespace game {

class NPC;

// The entry points of the cut-scenes that the conversation and approach pages start.
class Page_CutScene {
public:
    static void StartMissionPickup(NPC& npc);
    static void StartMissionCancel(NPC& npc);
};

} // namespace game
