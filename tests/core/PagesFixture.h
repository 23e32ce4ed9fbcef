#pragma once

#include "CoreFixture.h"
#include "RecordingSounds.h"

#include "core/AnalyticsService.h"
#include "core/CameraHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/PublisherHooks.h"
#include "core/SoundHooks.h"
#include "core/WorldHooks.h"

#include "engine/input/Input.h"
#include "engine/platform/LinkOpener.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pages {

using namespace game;

struct Events {
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> lastParameters;
    int Count(const std::string& name) const { return int(std::count(names.begin(), names.end(), name)); }
};

// Ready at once, so every event reaches the list in the frame it is reported.
class RecordingAnalytics final : public AnalyticsService {
public:
    explicit RecordingAnalytics(Events& e) : events(e) {}
    void CheckDependenciesAsync(StartupDone done) override { done(Status::Available); }
    void LogEvent(std::string_view name) override { events.names.emplace_back(name); }
    void LogEvent(std::string_view name, const Parameters& parameters) override
    {
        events.names.emplace_back(name);
        events.lastParameters = parameters;
    }

private:
    Events& events;
};

class FakeCamera final : public CameraHooks {
public:
    GeoPoint pos {0, 0, 7};
    bool lerping = false;
    std::vector<std::pair<GeoPoint, float>> flights;
    int centred = 0;
    float solarLongitude = 0;

    bool IsGameBoardActive() override { return false; }
    bool IsLerping() override { return lerping; }
    void UpdateCameraPos() override {}
    bool HideGameStateUIOverride() override { return false; }
    std::optional<float> Altitude() override { return pos.altitude; }
    bool Exists() override { return true; }
    std::optional<GeoPoint> GeoPosition() override { return pos; }
    void SetGeoPosition(GeoPoint p) override { pos = p; }
    void FlyTo(GeoPoint target, float seconds, Interpolate::Mode) override
    {
        flights.emplace_back(target, seconds);
        if (seconds == 0)
            pos = target;
    }
    void ApplyFocusToGlobe() override {}
    void CenterCameraOnPlayer() override { ++centred; }
    void SetSolarLongitude(float longitude) override { solarLongitude = longitude; }
};

class FakePublisher final : public PublisherHooks {
public:
    bool fullscreenList = false;
    std::vector<std::string> calls;
    void AdjustInit() override {}
    void AdjustTrackEvent(std::string_view) override {}
    void AdLog(std::string_view) override {}
    bool IsFullscreenMoreGamesOpen() override { return fullscreenList; }
    void ShowCrossPromoDrawer(bool show) override { calls.push_back(show ? "drawer open" : "drawer close"); }
    void ShowCrossPromoMoreGames() override { calls.push_back("more games"); }
    void RefreshNotifications() override { calls.push_back("notifications"); }
    void RefreshNotificationSchedule() override { calls.push_back("reminders"); }
    void LogTutorialComplete() override { calls.push_back("tutorial complete"); }
    void SocialLogIn() override { calls.push_back("login"); }
    void SetPersonalizedAds(bool consent) override { calls.push_back(consent ? "ads on" : "ads off"); }
};

// The core never reads a city, so the address of its name stands for one.
class FakeWorld final : public WorldHooks {
public:
    std::vector<std::string> cities {"Springfield", "Denver", "Lima"};
    std::string CityName(const City& city) override { return *reinterpret_cast<const std::string*>(&city); }
    void SetCurrentCountry(const City&) override {}
    City* FindCity(std::string_view name) override
    {
        for (auto& city : cities)
            if (city == name)
                return reinterpret_cast<City*>(&city);
        return nullptr;
    }
    City* FirstCity() override { return cities.empty() ? nullptr : reinterpret_cast<City*>(&cities.front()); }
    City* FirstNeighbour(const City&) override { return nullptr; }
    float Longitude(const City&) override { return 0; }
    City* Named(std::string_view name) { return FindCity(name); }
};

// The menu with the title page, the settings page and the hint popup of the fixture scene, the faces
// recorded and the analytics ready at once.
class PagesFixture : public CoreFixture {
protected:
    PagesFixture()
    {
        engine::Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/core");
        Runtime().Scenes().AddContentSceneToBuild("Main", "scenes/FrontPages");
        GameState::Reset();
        engine::LinkOpener::Reset();
        engine::LinkOpener::Record();
        Hook<CameraHooks>::Set(&camera);
        Hook<SoundHooks>::Set(&sounds);
        Hook<PublisherHooks>::Set(&publisher);
        Hook<WorldHooks>::Set(&world);
    }
    ~PagesFixture() override
    {
        GameState::Reset();
        engine::LinkOpener::Reset();
    }

    // Loads the scene and runs the start step, which opens the title page from Off.
    void Load()
    {
        ASSERT_NE(Runtime().Scenes().LoadScene("Main"), nullptr);
        Analytics::Init(std::make_unique<RecordingAnalytics>(events));
        Step();
    }

    static engine::SceneObject& Object(engine::Component& page, std::string_view path)
    {
        engine::Node* node = page.GetNode().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node->Object();
    }

    static GameSettings& Settings()
    {
        GameSettings* settings = GameSettings::Instance();
        return settings ? *settings : engine::SceneObject::Create("Settings").AddComponent<GameSettings>();
    }

    static void Click(engine::Component& page, std::string_view path)
    {
        Object(page, path).GetComponent<engine::Button>()->Click();
    }

    void PressKey(engine::Key key)
    {
        engine::Input::FeedKey(key, true);
        Step();
        engine::Input::FeedKey(key, false);
        Step();
    }

    Events events;
    FakeCamera camera;
    RecordingSounds sounds;
    FakePublisher publisher;
    FakeWorld world;
};

} // namespace pages
