#pragma once

#include "engine/scene/Component.h"

namespace game {

class NPC;

// Plays a mission's completion.
class CutScene_CompleteMission : public engine::Component {
public:
    void StartMissionComplete(NPC& /*npc*/) {}
};

} // namespace game
