#pragma once

#include "progression/BarFixture.h"

#include "characters/CharacterComponents.h"
#include "globe/GlobeComponents.h"
#include "progression/Page_Gift.h"
#include "services/Page_RateTheGame.h"
#include "services/Page_Shop.h"
#include "services/Page_VideoAd.h"
#include "services/ServicesComponents.h"

#include "globe/InputController.h"

#include "core/AdHooks.h"
#include "core/GlobeHooks.h"
#include "core/RatePromptHooks.h"

#include "engine/animation/Animation.h"
#include "engine/render/Camera.h"

namespace shop {

using namespace game;
using State = Page_Shop::State;
using Mode = Page_Shop::Mode;
using Size = Page_Shop::Size;

// A video page whose videos end as told, a number of frames after they start.
class ScriptedAds final : public AdHooks {
public:
    bool IsShowingAd() override { return running > 0; }
    bool IsVideoReady() override { return ready; }
    void ShowVideo() override
    {
        ++shown;
        running = frames;
    }
    bool IsDone() override { return running == 0 || --running == 0; }
    Result GetResult() override { return result; }
    bool IsSupported() override { return true; }
    bool IsOfferwallConnected() override { return true; }

    bool ready = true;
    Result result = Result::FINISHED_OK;
    int frames = 3;
    int shown = 0;
    int running = 0;
};

// The shipped status bar, gift screen, shop and rate prompt under a menu holding only those pages.
class ShopFixture : public bar::BarFixture {
protected:
    ShopFixture()
        : BarFixture({{"Page_GameState", -1}, {"Page_Gift", int(Menu::State::LevelUp)},
              {"Page_Shop", int(Menu::State::Shop)}, {"Page_RateTheGame", int(Menu::State::RateTheGame)}})
    {
        ResetShop();
        RegisterGlobeComponents();
        RegisterCharacterComponents();
        RegisterServicesComponents();
        // The globe's faces would load the globe scene and steer its camera; the bar's stand-ins stay.
        Hook<GlobeHooks>::Set(nullptr);
        Hook<CameraHooks>::Set(&camera);
        Hook<SoundHooks>::Set(&sounds);
        Hook<AdHooks>::Set(&ads);
    }
    ~ShopFixture() override
    {
        runtime.reset();
        ResetShop();
    }
    static void ResetShop()
    {
        Page_Shop::Reset();
        Page_Gift::Reset();
        Page_RateTheGame::Reset();
        Page_VideoAd::Reset();
        AdController::Reset();
    }

    void SetUp() override
    {
        Load();
        ASSERT_NE(Page_Shop::instance, nullptr);
        Menu::SetState(Menu::State::Overview_Travel);
        Step();
    }

    static Page_Shop& Shop() { return *Page_Shop::instance; }

    // Frames until the shop reaches the state; false after 60 s.
    bool StepUntil(State state)
    {
        for (int frame = 0; frame < 3600 && Shop().state != state; ++frame)
            Step();
        return Shop().state == state;
    }

    static bool Shown(const engine::Handle<engine::SceneObject>& object)
    {
        return object && object->ActiveInHierarchy();
    }

    ScriptedAds ads;
};

} // namespace shop
