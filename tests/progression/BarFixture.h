#pragma once

#include "core/PagesFixture.h"

#include "globe/CameraController.h"
#include "progression/Page_GameState.h"
#include "progression/Page_Tutorial.h"
#include "progression/ProgressionComponents.h"

#include "engine/scene/ContentBuild.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bar {

using namespace game;

// The settings and the menu of the main scene with only the named pages, each at its menu state (-1: none).
using PageList = std::vector<std::pair<std::string_view, int>>;

// Each kept page's tree may be changed before it is built.
using PageEdit = std::function<void(nlohmann::json& page)>;

inline void BuildShippedPages(engine::Scene& scene, const PageList& kept, const PageEdit& edit = {})
{
    const auto text = engine::Resources::LoadText("scenes/Main");
    ASSERT_TRUE(text);
    const auto main = nlohmann::json::parse(*text);
    nlohmann::json settings;
    nlohmann::json menu;
    for (const auto& object : main["objects"]) {
        if (object["name"] == "GameSettings")
            settings = object;
        if (object["name"] == "Menu")
            menu = object;
    }
    auto& pages = menu["children"][0];
    auto slots = nlohmann::json::array();
    for (int i = 0; i < Menu::NumStates; ++i)
        slots.push_back(nullptr);
    auto found = nlohmann::json::array();
    for (const auto& [name, state] : kept) {
        const size_t before = found.size();
        for (const auto& page : pages["children"])
            if (page["name"] == name)
                found.push_back(page);
        ASSERT_EQ(found.size(), before + 1) << name;
        if (state >= 0)
            slots[size_t(state)] = "PAGES/" + std::string(name);
    }
    if (edit)
        for (auto& page : found)
            edit(page);
    pages["children"] = found;
    menu["components"][0]["pages"] = slots;
    engine::ContentBuild build("scenes/Main");
    build.BuildObject(settings, nullptr, &scene);
    build.BuildObject(menu, nullptr, &scene);
    build.Finish();
}

// The camera face with the board shown, so the bar is wanted on the travel board.
class BoardCamera final : public CameraHooks {
public:
    bool IsGameBoardActive() override { return true; }
    bool IsLerping() override { return false; }
    void UpdateCameraPos() override {}
    bool HideGameStateUIOverride() override { return false; }
    std::optional<float> Altitude() override { return 2; }
    bool Exists() override { return true; }
    std::optional<GeoPoint> GeoPosition() override { return GeoPoint {}; }
    void SetGeoPosition(GeoPoint) override {}
    void FlyTo(GeoPoint, float, Interpolate::Mode) override {}
    void ApplyFocusToGlobe() override {}
    void CenterCameraOnPlayer() override {}
    void SetSolarLongitude(float) override {}
};

// The shipped status bar, taken from the main scene with the settings and a menu holding no other page
// than those asked for.
class BarFixture : public CoreFixture {
protected:
    explicit BarFixture(PageList pages = {{"Page_GameState", -1}}, PageEdit edit = {})
    {
        ResetBar();
        RegisterProgressionComponents();
        Hook<CameraHooks>::Set(&camera);
        Hook<SoundHooks>::Set(&sounds);
        Runtime().Scenes().AddToBuild(
            "Bar", [pages, edit](engine::Scene& scene) { BuildShippedPages(scene, pages, edit); });
    }
    ~BarFixture() override
    {
        runtime.reset();
        ResetBar();
    }

    static void ResetBar()
    {
        Page_GameState::Reset();
        Page_Tutorial::Reset();
        CameraController::Reset();
        GameState::Reset();
    }

    // Loads the bar and the menu, which opens the title page; the regeneration clock starts now.
    void Load()
    {
        ASSERT_NE(Runtime().Scenes().LoadScene("Bar"), nullptr);
        Analytics::Init(std::make_unique<pages::RecordingAnalytics>(events));
        GameState::tokenRegenTime = engine::WallClock::Now();
        Step();
        ASSERT_NE(Page_GameState::instance, nullptr);
    }

    // The travel board, with the bar slid in.
    void ShowOnBoard()
    {
        Menu::SetState(Menu::State::Overview_Travel);
        Step(60);
        ASSERT_TRUE(Page_GameState::IsGameStateShown());
    }

    static Page_GameState& Bar() { return *Page_GameState::instance; }
    static GameSettings& Settings() { return *GameSettings::Instance(); }
    static std::string MoneyText() { return Page_GameState::labelMoney->Text(); }

    static engine::SceneObject& Object(std::string_view path)
    {
        engine::Node* node = Bar().GetNode().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node->Object();
    }

    pages::Events events;
    RecordingSounds sounds;
    BoardCamera camera;
};

} // namespace bar
