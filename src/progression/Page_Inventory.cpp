#include "progression/Page_Inventory.h"

namespace game {

void Page_Inventory::OpenSouvenirs() {}

} // namespace game
