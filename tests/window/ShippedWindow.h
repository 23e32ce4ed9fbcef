#pragma once

#include "ShippedGame.h"
#include "TestRuntime.h"

#include "core/GameState.h"
#include "core/Menu.h"
#include "core/Page_FrontPage.h"
#include "globe/CameraController.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/ConnectionController.h"
#include "world/RegionController.h"

#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/Image.h"
#include "engine/sdl/SdlBackend.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

// The shipped game's content types in an offscreen window; each test opens the backend with its shot.
class ShippedWindow : public TestRuntime {
protected:
    ShippedWindow()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        RegisterGameComponents();
    }
    ~ShippedWindow() override
    {
        backend.reset();
        runtime.reset();
        ResetGameStatics();
        engine::ComponentRegistry::Reset();
        engine::Device::Reset();
    }

    void Frame()
    {
        runtime->Step(FrameStep);
        backend->Present(*runtime);
        ++frames;
    }

    // The shipped start in the window, up to the title page, with a screenshot due at the given frame.
    // Unless the title is kept, its opening is cut short, as if it had shown, so a test can go on to
    // another screen at once.
    void StartInWindow(const std::filesystem::path& shot, int shotFrame, bool keepTitle = false)
    {
        std::filesystem::remove(shot);
        backend = std::make_unique<engine::SdlBackend>(shot, shotFrame);
        backend->SetWindowSize(windowSize.x, windowSize.y);
        ASSERT_TRUE(backend->Open());
        ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
        while (!game::Loader::isReady && frames < shotFrame / 2) {
            Frame();
            if (!keepTitle)
                CutTitleShort();
        }
        ASSERT_TRUE(game::Loader::isReady);
    }

    // The app quits and starts again on the same device: everything goes but the saved files.
    void Restart()
    {
        backend.reset();
        runtime.reset();
        ResetGameStatics();
        engine::EngineSystems::Reset();
        engine::ComponentRegistry::Reset();
        engine::Template::Reset();
        engine::Resources::Reset();
        engine::Layers::Reset();
        engine::Device::Reset();
        runtime = std::make_unique<engine::Runtime>();
        engine::EngineSystems::Install();
        RegisterGameComponents();
        frames = 0;
    }

    // The board as a game on it shows it: the start region open and the others in their locked look, the web around the start city, the
    // camera over it in the sunlight.
    static void OpenBoardAt(const char* cityName)
    {
        game::City* city = game::CityController::FindCityByName(cityName);
        ASSERT_NE(city, nullptr);
        OpenBoardAt(*city);
    }
    static void OpenBoardAt(game::City& city)
    {
        game::RegionController::FindRegion("USA")->unlocked = true;
        game::GameState::currentCity = &city;
        game::GameState::showCitySpots = true;
        game::GameState::showConnections = true;
        game::Menu::SetState(game::Menu::State::Overview_Travel);
        game::ConnectionController::StartWebTransformation(true, 1);
        game::ConnectionController::SnapWebToTarget();
        game::Page_RegionUnlock::RefreshRegionStyles(true);
        game::CameraController& camera = *game::CameraController::instance;
        camera.solarLongitude = city.geopos.longitude;
        camera.cameraTilt = game::CameraController::FindTiltFromAltitude(2.5f);
        game::CameraController::SetGeoPos(city.geopos.GetElevated(2.5f));
    }

    static void CutTitleShort()
    {
        if (!game::Page_FrontPage::instance)
            return;
        game::Page_FrontPage::instance->StopAllSequences();
        if (game::Page_FrontPage::pivotBlackFade)
            game::Page_FrontPage::pivotBlackFade->SetActive(false);
    }

    static std::optional<engine::Image> Screenshot(const std::filesystem::path& shot)
    {
        const auto bytes = engine::FileSystem::ReadAllBytes(shot);
        return bytes ? engine::Image::Decode(*bytes, "screenshot") : std::nullopt;
    }

    std::unique_ptr<engine::SdlBackend> backend;
    glm::ivec2 windowSize {1280, 720};
    int frames = 0;
};
