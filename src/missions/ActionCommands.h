#pragma once

#include "missions/Act.h"

#include "engine/scene/Sequence.h"

namespace game {

class ActionSequence;
class Mission;

// The world commands of the mission scripts: characters, items, missions, connections, souvenirs,
// camera and effects, and the interface.
class ActionCommands {
public:
    // The keywords whose run-time step is a world command (everything the runner does not do itself).
    static bool Handles(Act::Type type);
    // The command's step, started by the runner as its own sequence on ActionController::instance after the
    // action's first frame, and awaited through its SequenceHandle; ends when the command's wait ends.
    static engine::Sequence Run(Mission* mission, const Act& action);

    // The script's lasting effects at once, without scenes: what it hands out, spawns and connects.
    // Missions it spawns are completed instantly; names that find nothing are skipped.
    static void ExecuteActionSequenceInstantly(const ActionSequence& actions);
};

} // namespace game
