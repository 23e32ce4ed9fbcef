#include "globe/GlobeComponents.h"
#include "globe/PoofController.h"

#include "engine/EngineSystems.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <cmath>

#include <benchmark/benchmark.h>

namespace {

using engine::Vec3;

// 1,000 rings of eight puffs fired in one frame (8,000 particles), then that frame's particle advance:
// what a cut-scene that vanishes a crowd costs. The system is emptied between iterations, untimed.
void RingPuffsInOneFrame(benchmark::State& state)
{
    engine::Runtime runtime;
    engine::EngineSystems::Install();
    game::RegisterGlobeComponents();
    auto& root = engine::SceneObject::Create("Effects");
    root.SetActive(false);
    auto& catalogue = root.AddComponent<game::PoofController>();
    auto& system = engine::SceneObject::Create("Poof", &root.GetNode()).AddComponent<engine::ParticleSystem>();
    engine::ParticleSystem::Settings settings;
    settings.playOnAwake = false;
    settings.rateOverTime = 0;
    settings.maxParticles = engine::ParticleSystem::MaxParticles;
    settings.simulationSpace = engine::ParticleSystem::Space::World;
    settings.startLifetime = {1, 1};
    system.SetSettings(settings);
    catalogue.particlePoof = &system;
    root.SetActive(true);
    runtime.Step(1.0f / 60);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const float a = float(i) * 0.37f;
            game::PoofController::AddCirclePoof(Vec3(6 * std::cos(a), 6 * std::sin(a * 0.5f), 6 * std::sin(a)), 0.5f, 1);
        }
        engine::ParticleSystem::AdvanceAll(1.0f / 60);
        state.PauseTiming();
        benchmark::DoNotOptimize(system.ParticleCount());
        system.Clear();
        state.ResumeTiming();
    }
    game::PoofController::Reset();
    engine::EngineSystems::Reset();
    engine::ComponentRegistry::Reset();
}

} // namespace

BENCHMARK(RingPuffsInOneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
