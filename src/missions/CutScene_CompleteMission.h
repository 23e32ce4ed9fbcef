#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <vector>

namespace game {

class Collectible;
class Mission;
class NPC;

// The scene that closes a character's mission: the followers gather, the items are handed over, the
// completion script runs, the rewards are paid and the character leaves or goes on with its next mission.
class CutScene_CompleteMission : public engine::Component {
public:
    static inline engine::Handle<NPC> focusNPC;
    // The followers this scene moved to the front of the line.
    static inline std::vector<engine::Handle<Collectible>> summonedFollowers;

    // The menu is already in the cut-scene state.
    void StartMissionComplete(NPC& npc);

    static void Reset();

private:
    engine::Sequence Sequence_CompleteMission();
    engine::Sequence Sequence_ReceiveItem(engine::Handle<NPC> npc);
    void HandOverItems(Mission& m, NPC& c);
};

} // namespace game
