#include "missions/ActionCommands.h"

namespace game {

bool ActionCommands::Handles(Act::Type /*type*/) { return false; }

engine::Sequence ActionCommands::Run(Mission* /*mission*/, const Act& /*action*/) { co_return; }

} // namespace game
