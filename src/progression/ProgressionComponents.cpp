#include "progression/ProgressionComponents.h"

namespace game {

void RegisterProgressionComponents()
{
}

} // namespace game
