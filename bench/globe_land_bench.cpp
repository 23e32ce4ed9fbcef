#include "globe/ContinentMesh.h"
#include "globe/EarthDecal.h"
#include "globe/Globe.h"

#include "mesh/SimpleMesh.h"
#include "world/GeoPos.h"

#include "engine/EngineSystems.h"
#include "engine/base/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include "ShippedGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The shipped "Globe" scene alone, beside an empty main scene (else the globe would load the game's).
struct RealGlobe {
    std::unique_ptr<engine::Runtime> runtime;
    engine::SceneObject* decal = nullptr;

    RealGlobe()
    {
        engine::EngineSystems::Install();
        RegisterGameComponents();
        runtime = std::make_unique<engine::Runtime>();
        runtime->Scenes().AddContentSceneToBuild("Globe", "scenes/Globe");
        runtime->Scenes().CreateScene("Main");
    }
    ~RealGlobe()
    {
        runtime.reset();
        game::Globe::Reset();
        game::EarthDecal::Reset();
        game::SimpleMesh::Reset();
        engine::Mesh::Reset();
        engine::Texture::Reset();
        engine::Material::Reset();
        ResetForNextRun();
    }
    // The scene through its first frame, with every land mesh read: a benchmark on missing land would
    // measure nothing.
    bool Load()
    {
        if (!runtime->Scenes().LoadScene("Globe"))
            return false;
        runtime->Step(1.0f / 60);
        if (!game::Globe::instance)
            return false;
        const auto& lands = game::Globe::instance->listEarthMesh;
        return lands.size() == 25 && std::ranges::all_of(lands, [](const auto& land) {
            const auto* renderer = land->template GetComponent<engine::MeshRenderer>();
            return renderer && renderer->SharedMesh() && renderer->SharedMesh()->VertexCount() > 0;
        });
    }
    void AddDecal()
    {
        decal = &engine::SceneObject::Create("Decal");
        decal->AddComponent<engine::MeshRenderer>();
        decal->AddComponent<game::EarthDecal>().width = 0.5f;
        runtime->Step(1.0f / 60);
    }
};

// From the file to the scene's first frame: the 25 land meshes, the sea and the materials read each time.
void BM_LoadGlobeScene(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto globe = std::make_unique<RealGlobe>();
        state.ResumeTiming();
        if (!globe->Load()) {
            state.SkipWithError("the Globe scene did not load");
            break;
        }
        state.PauseTiming();
        globe.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadGlobeScene)->Unit(benchmark::kMillisecond);

void BM_FirstSurfaceLookUpOnTheLand(benchmark::State& state)
{
    RealGlobe globe;
    if (!globe.Load())
        state.SkipWithError("the Globe scene did not load");
    for (auto _ : state) {
        state.PauseTiming();
        game::Globe::simpleSurfaceMesh.reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(game::Globe::GetSurfacePos(game::GeoPos(48, 10)));
    }
}
BENCHMARK(BM_FirstSurfaceLookUpOnTheLand)->Unit(benchmark::kMillisecond);

void BM_GetSurfacePosOnTheLand(benchmark::State& state)
{
    RealGlobe globe;
    if (!globe.Load())
        state.SkipWithError("the Globe scene did not load");
    engine::Random::Seed(5);
    std::vector<game::GeoPos> points;
    for (int i = 0; i < 1024; ++i)
        points.emplace_back(engine::Random::Range(-89.0f, 89.0f), engine::Random::Range(-180.0f, 180.0f), 0.0f);
    game::Globe::GetSurfacePos(points[0]);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(game::Globe::GetSurfacePos(points[i++ & 1023]));
}
BENCHMARK(BM_GetSurfacePosOnTheLand);

// A decal of half a unit across from Paris to Berlin, over Europe's land and coast.
void BM_DecalCutOnTheLand(benchmark::State& state)
{
    RealGlobe globe;
    if (!globe.Load())
        state.SkipWithError("the Globe scene did not load");
    globe.AddDecal();
    auto& decal = *globe.decal->GetComponent<game::EarthDecal>();
    const game::GeoPos paris(48.86f, 2.35f), berlin(52.52f, 13.40f);
    decal.UpdateDecalMesh(paris, berlin, true);
    const auto* renderer = globe.decal->GetComponent<engine::MeshRenderer>();
    if (!renderer->SharedMesh() || renderer->SharedMesh()->VertexCount() == 0)
        state.SkipWithError("the decal cut no land");
    for (auto _ : state)
        decal.UpdateDecalMesh(paris, berlin, true);
}
BENCHMARK(BM_DecalCutOnTheLand)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
