#include "missions/ActionController.h"

#include "missions/ActionSequence.h"

namespace game {

void ActionController::ExecuteActionSequence(ActionSequence& actions)
{
    StopExecuting();
    currentActionSequence = &actions;
    actions.isExecuting = true;
}

void ActionController::StopExecuting()
{
    if (!currentActionSequence)
        return;
    currentActionSequence->isExecuting = false;
    currentActionSequence = nullptr;
}

bool ActionController::IsExecuting() { return currentActionSequence && currentActionSequence->isExecuting; }

} // namespace game
