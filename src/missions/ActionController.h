#pragma once

#include "engine/scene/Component.h"

namespace game {

class ActionSequence;

// The script runner: one action sequence at a time, started on the scene's one instance.
class ActionController : public engine::Component {
public:
    static inline ActionController* instance = nullptr;
    static inline ActionSequence* currentActionSequence = nullptr;

    // Stops the running sequence, then runs actions.
    static void ExecuteActionSequence(ActionSequence& actions);
    static void StopExecuting();
    static bool IsExecuting();
};

} // namespace game
