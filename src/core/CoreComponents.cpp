#include "core/CoreComponents.h"

#include "core/GameSettings.h"
#include "core/LanguageFlag.h"
#include "core/Loader.h"
#include "core/Menu.h"
#include "core/Page_DailyLogin.h"
#include "core/Page_FrontPage.h"
#include "core/Page_Initializer.h"
#include "core/Page_Menu.h"
#include "core/Page_Migrate.h"
#include "core/Page_Pause.h"
#include "core/Page_Popup.h"
#include "core/TargetFramerate.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterCoreComponents()
{
    engine::ComponentRegistry::Register<GameSettings>("GameSettings");
    engine::ComponentRegistry::Register<LanguageFlag>("LanguageFlag");
    engine::ComponentRegistry::Register<Loader>("Loader");
    engine::ComponentRegistry::Register<Menu>("Menu");
    engine::ComponentRegistry::Register<Page_DailyLogin>("Page_DailyLogin");
    engine::ComponentRegistry::Register<Page_FrontPage>("Page_FrontPage");
    engine::ComponentRegistry::Register<Page_Initializer>("Page_Initializer");
    engine::ComponentRegistry::Register<Page_Menu>("Page_Menu");
    engine::ComponentRegistry::Register<Page_Migrate>("Page_Migrate");
    engine::ComponentRegistry::Register<Page_Pause>("Page_Pause");
    engine::ComponentRegistry::Register<Page_Popup>("Page_Popup");
    engine::ComponentRegistry::Register<TargetFramerate>("TargetFramerate");
}

} // namespace game
