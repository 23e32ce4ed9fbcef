#include "globe/ContinentMesh.h"
#include "globe/EarthDecal.h"
#include "globe/Globe.h"

#include "mesh/SimpleMesh.h"
#include "world/GeoPos.h"

#include "engine/base/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using engine::Vec3;

constexpr int Regions = 25;
constexpr int Steps = 100; // 100 x 100 quads: 20,000 flat triangles, 60,000 vertices a region

// A flat-shaded land patch a little above the sea, three vertices of its own per triangle.
std::shared_ptr<engine::Mesh> FlatPatch(float lat0, float lon0, float latSpan, float lonSpan)
{
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    const auto at = [&](int i, int j) {
        const float lat = lat0 + latSpan * float(i) / Steps;
        const float lon = lon0 + lonSpan * float(j) / Steps;
        return game::GeoPos(lat, lon, 0.02f + 0.01f * float((i + j) % 3)).GetEuclidianPos();
    };
    for (int i = 0; i < Steps; ++i)
        for (int j = 0; j < Steps; ++j)
            for (const Vec3 p : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)}) {
                indices.push_back(uint32_t(positions.size()));
                positions.push_back(p);
            }
    auto mesh = std::make_shared<engine::Mesh>("land");
    mesh->SetNormals({});
    mesh->SetPositions(std::move(positions));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

// The globe with 25 regions of land in five bands of five, about a third of the surface.
struct SyntheticGlobe {
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
    engine::SceneObject* decal = nullptr;

    SyntheticGlobe()
    {
        auto& scenes = runtime->Scenes();
        scenes.CreateScene("Main");
        auto& root = engine::SceneObject::Create("GlobeRoot", nullptr, &scenes.CreateScene("Globe"));
        root.AddComponent<game::Globe>();
        for (int k = 0; k < Regions; ++k) {
            auto& land = engine::SceneObject::Create("Region " + std::to_string(k), &root.GetNode());
            land.AddComponent<engine::MeshRenderer>().SetSharedMesh(
                FlatPatch(-70.0f + 30.0f * float(k / 5), -180.0f + 72.0f * float(k % 5), 22, 40));
            land.AddComponent<game::ContinentMesh>();
        }
        decal = &engine::SceneObject::Create("Decal");
        decal->AddComponent<engine::MeshRenderer>();
        decal->AddComponent<game::EarthDecal>().width = 0.5f;
        runtime->Step(1.0f / 60);
    }
    ~SyntheticGlobe()
    {
        runtime.reset();
        game::Globe::Reset();
        game::EarthDecal::Reset();
        game::SimpleMesh::Reset();
    }
};

void BM_FirstSurfaceLookUp(benchmark::State& state)
{
    const SyntheticGlobe world;
    for (auto _ : state) {
        state.PauseTiming();
        game::Globe::simpleSurfaceMesh.reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(game::Globe::GetSurfacePos(game::GeoPos(-59, -160)));
    }
}
BENCHMARK(BM_FirstSurfaceLookUp)->Unit(benchmark::kMillisecond);

void BM_GetSurfacePos(benchmark::State& state)
{
    const SyntheticGlobe world;
    engine::Random::Seed(5);
    std::vector<game::GeoPos> points;
    for (int i = 0; i < 1024; ++i)
        points.emplace_back(engine::Random::Range(-70.0f, 80.0f), engine::Random::Range(-180.0f, 180.0f), 0.0f);
    game::Globe::GetSurfacePos(points[0]);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(game::Globe::GetSurfacePos(points[i++ & 1023]));
}
BENCHMARK(BM_GetSurfacePos);

void BM_DecalCut(benchmark::State& state)
{
    const SyntheticGlobe world;
    auto& decal = *world.decal->GetComponent<game::EarthDecal>();
    decal.UpdateDecalMesh(game::GeoPos(-5, -170), game::GeoPos(5, -150), true);
    for (auto _ : state)
        decal.UpdateDecalMesh(game::GeoPos(-5, -170), game::GeoPos(5, -150), true);
}
BENCHMARK(BM_DecalCut)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
