#include "globe/CameraController.h"
#include "globe/ContinentMesh.h"
#include "globe/DecalManager.h"
#include "globe/EarthDecal.h"
#include "globe/Globe.h"
#include "globe/GlobeComponents.h"
#include "globe/Theme.h"
#include "globe/ThemeController.h"

#include "core/CoreHooks.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Menu.h"

#include "engine/EngineSystems.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

namespace {

using engine::Material;
using engine::Vec3;

std::shared_ptr<game::Theme> MakeTheme(float shade)
{
    auto theme = std::make_shared<game::Theme>();
    for (const auto& c : game::Theme::Colors())
        (*theme).*(c.field) = engine::Rgba {shade, shade, shade, 1};
    for (const auto& f : game::Theme::Floats())
        (*theme).*(f.field) = shade;
    return theme;
}

// Objects under an inactive root, each with a renderer in a material of its own; the handles go to list.
template <class T>
void AddLit(engine::SceneObject& root, const char* shader, int count, std::vector<engine::Handle<T>>& list)
{
    for (int i = 0; i < count; ++i) {
        auto& object = engine::SceneObject::Create(shader + std::to_string(i), &root.GetNode());
        object.AddComponent<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<Material>(shader));
        list.emplace_back(&object.AddComponent<T>());
    }
}

// One frame of the sky theme on a globe of 25 land and 300 decal materials, the camera at altitude 3
// with the sun on the rim: the terms, ten sun users, the sky and sun disc, and the themed values of
// every shared and decal material.
void ThemingFrame(benchmark::State& state)
{
    engine::Runtime runtime;
    engine::EngineSystems::Install();
    game::RegisterGlobeComponents();

    auto& scenery = engine::SceneObject::Create("Scenery");
    scenery.SetActive(false);
    auto& globe = scenery.AddComponent<game::Globe>();
    game::Globe::instance = &globe;
    AddLit(scenery, "Globe/Earth", 25, globe.listEarthMesh);
    auto& decals = scenery.AddComponent<game::DecalManager>();
    game::DecalManager::instance = &decals;
    AddLit(scenery, "Globe/Decal", 300, decals.decals);

    auto& eye = engine::SceneObject::Create("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetNode().SetPosition(Vec3(0, 0, -9));
    eye.GetNode().SetRotation(engine::math::LookRotation(Vec3(0, 0, 1)));
    eye.AddComponent<engine::Camera>();
    eye.AddComponent<game::CameraController>();
    auto& sun = engine::SceneObject::Create("Sun");
    sun.GetNode().SetPosition(Vec3(-100, 0, 0));
    auto& theme = eye.AddComponent<game::ThemeController>();
    theme.pivotSun = &sun;
    theme.defaultTheme = MakeTheme(0.5f);
    theme.nightTheme = MakeTheme(0.1f);
    theme.spaceTheme = MakeTheme(0.9f);
    for (auto* slot : {&theme.matOcean, &theme.matEarth, &theme.matAvatar, &theme.matTree, &theme.matTreeWhite,
             &theme.matSouvenir, &theme.matCloud, &theme.matStars, &theme.matSunDisc, &theme.matSky})
        *slot = std::make_shared<Material>("Globe/Shared");
    runtime.Step(1.0f / 60);

    for (auto _ : state)
        theme.ApplyDynamicColors();
    state.counters["sunUsers"] = double(theme.matSunUsers.size());

    game::Globe::instance = nullptr;
    game::DecalManager::instance = nullptr;
    game::ThemeController::Reset();
    game::CameraController::Reset();
    game::GameState::Reset();
    game::GameSettings::Reset();
    game::Menu::Reset();
    game::CoreHooks::Reset();
    engine::EngineSystems::Reset();
    engine::ComponentRegistry::Reset();
}

} // namespace

BENCHMARK(ThemingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
