#pragma once

#include "TestRuntime.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/CoreComponents.h"
#include "core/CoreHooks.h"
#include "core/GameSettings.h"
#include "core/Loader.h"
#include "core/Menu.h"
#include "core/Page_DailyLogin.h"
#include "core/Page_FrontPage.h"
#include "core/Page_Migrate.h"
#include "core/Page_Pause.h"
#include "core/Page_Popup.h"
#include "core/Utils.h"

// A runtime with the game core's components registered; every static of the core is reset after the test.
class CoreFixture : public TestRuntime {
protected:
    CoreFixture()
    {
        ResetCore();
        game::RegisterCoreComponents();
    }
    ~CoreFixture() override
    {
        runtime.reset();
        ResetCore();
    }

    static void ResetCore()
    {
        game::Menu::Reset();
        game::Loader::Reset();
        game::Page_DailyLogin::Reset();
        game::Page_Migrate::Reset();
        game::Page_FrontPage::Reset();
        game::Page_Pause::Reset();
        game::Page_Popup::Reset();
        game::CoreHooks::Reset();
        game::GameSettings::Reset();
        game::Analytics::Reset();
        game::AppState::Reset();
        game::Utils::Reset();
    }
};
