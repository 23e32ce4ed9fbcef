#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

namespace game {

class NPC;

// The pickup after an accepted offer: the mission becomes active, its accept script runs (popping its
// items up) and the character joins the follower line.
class CutScene_StartMission : public engine::Component {
public:
    // Beyond this great-circle distance from the current city the camera flies back to the player.
    static constexpr float CameraReturnDistance = 0.25f;

    static inline engine::Handle<NPC> focusNPC;

    // The menu is in the cut-scene already.
    void StartMissionPickup(NPC& npc);

    static void Reset() { focusNPC = nullptr; }

private:
    engine::Sequence Sequence_StartMission(engine::Handle<NPC> npc);
};

} // namespace game
