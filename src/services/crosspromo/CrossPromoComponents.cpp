#include "services/crosspromo/CrossPromoComponents.h"

#include "services/crosspromo/TolvoCrossPromo.h"

#include "engine/scene/ComponentRegistry.h"

namespace TXP {

void RegisterCrossPromoComponents()
{
    engine::ComponentRegistry::Register<TolvoCrossPromo>("TolvoCrossPromo");
}

} // namespace TXP
