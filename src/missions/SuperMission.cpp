#include "missions/SuperMission.h"

namespace game {

// The chains' operations come with the story chains; until then no chain is re-evaluated.
void SuperMission::CheckAllCompletabilities() {}

} // namespace game
