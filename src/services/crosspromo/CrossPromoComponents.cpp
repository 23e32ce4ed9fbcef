/*
 * Registers the cross-promotion library's component types with the engine's registry, each under a
 * fixed name. It holds no state and creates no component itself.
 */
#include "services/crosspromo/CrossPromoComponents.h"

#include "services/crosspromo/ButtonHitZone.h"
#include "services/crosspromo/CanvasHelper.h"
#include "services/crosspromo/TolvoCrossPromo.h"
#include "services/crosspromo/TolvoCrossPromo_FullScreenPromo.h"
#include "services/crosspromo/TolvoCrossPromo_GetColor.h"
#include "services/crosspromo/TolvoCrossPromo_Main.h"
#include "services/crosspromo/TolvoCrossPromo_Main_Games.h"
#include "services/crosspromo/TolvoCrossPromo_MoreGames.h"
#include "services/crosspromo/TolvoCrossPromo_MoreGames_Template.h"
#include "services/crosspromo/TolvoCrossPromo_Single.h"

#include "engine/scene/ComponentRegistry.h"

namespace TXP {

// A new component of the library needs its header and a line here.
void RegisterCrossPromoComponents()
{
    // The string, not the C++ type, is the name given to the registry. Renaming a class therefore
    // doesn't change its registered name, while editing a string does, and whatever refers to the
    // component by that name must change along with it.
    engine::ComponentRegistry::Register<TolvoCrossPromo>("TolvoCrossPromo");
    engine::ComponentRegistry::Register<TolvoCrossPromo_Main>("TolvoCrossPromo_Main");
    engine::ComponentRegistry::Register<TolvoCrossPromo_Main_Games>("TolvoCrossPromo_Main_Games");
    engine::ComponentRegistry::Register<TolvoCrossPromo_MoreGames>("TolvoCrossPromo_MoreGames");
    engine::ComponentRegistry::Register<TolvoCrossPromo_MoreGames_Template>("TolvoCrossPromo_MoreGames_Template");
    engine::ComponentRegistry::Register<TolvoCrossPromo_Single>("TolvoCrossPromo_Single");
    engine::ComponentRegistry::Register<TolvoCrossPromo_FullScreenPromo>("TolvoCrossPromo_FullScreenPromo");
    engine::ComponentRegistry::Register<TolvoCrossPromo_GetColor>("TolvoCrossPromo_GetColor");
    engine::ComponentRegistry::Register<CanvasHelper>("CanvasHelper");
    engine::ComponentRegistry::Register<ButtonHitZone>("ButtonHitZone");
}

} // namespace TXP
