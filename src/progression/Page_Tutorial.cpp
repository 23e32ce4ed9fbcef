#include "progression/Page_Tutorial.h"

#include "core/GameState.h"

namespace game {

bool Page_Tutorial::IsTutorialInProgress1()
{
    return isInProgress && GameState::stage == GameState::Stage::TUTORIAL_STAGE1;
}

} // namespace game
