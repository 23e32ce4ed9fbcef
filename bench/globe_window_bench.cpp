#include "globe/CameraController.h"
#include "globe/PoofController.h"
#include "world/GeoPos.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/base/Log.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlBackend.h"

#include "ShippedGame.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr float Step = 1.0f / 60;
constexpr int Particles = 2000;

// The shipped start up to the title page, the camera held over the sunlit globe.
bool StartToTitlePage(engine::Runtime& runtime)
{
    engine::EngineSystems::Install();
    RegisterGameComponents();
    if (!StartShippedGame(runtime.Scenes()))
        return false;
    for (int frames = 0; frames < 600 && !game::Loader::isReady; ++frames)
        runtime.Step(Step);
    return game::Loader::isReady && game::CameraController::instance && game::PoofController::self;
}

// Puffs topped up to the given count, a ring at a time round the view's centre.
void TopUpPuffs(engine::ParticleSystem& puffs, engine::Vec3 centre)
{
    while (puffs.ParticleCount() < Particles)
        game::PoofController::AddCirclePoof(centre, 0.5f, 1);
}

// Whole frames of the themed globe at 1280 x 720 through the window backend: the sky, the lit land,
// the drifting clouds and the plane, and 2,000 live puff particles, with the wait for the GPU.
void ThemedGlobeFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::SetQuiet(true);
    const auto data = std::filesystem::temp_directory_path() / ("globetrail-bench-globe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    engine::FileSystem::SetDataFolder(data);
    engine::SdlBackend backend;
    if (!backend.Open()) {
        state.SkipWithError("the window backend could not start");
        return;
    }
    {
        engine::Runtime runtime;
        if (!StartToTitlePage(runtime)) {
            state.SkipWithError("the game did not reach its title page");
            return;
        }
        const game::GeoPos camera(20, 10, 3);
        game::CameraController& rig = *game::CameraController::instance;
        rig.cameraTilt = game::CameraController::FindTiltFromAltitude(camera.altitude);
        game::CameraController::SetGeoPos(camera);
        engine::ParticleSystem& puffs = *game::PoofController::self->particlePoof;
        const engine::Vec3 centre = camera.GetElevated(0.5f).GetWorldPos();
        // Long enough for the spawner to fill the sky with clouds.
        for (int warm = 0; warm < 600; ++warm) {
            runtime.Step(Step);
            backend.Present(runtime);
        }
        backend.WaitForGpu();
        const std::clock_t processorStart = std::clock();
        for (auto _ : state) {
            TopUpPuffs(puffs, centre);
            runtime.Step(Step);
            backend.Present(runtime);
            backend.WaitForGpu();
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        // Every thread's processor time, the renderer's shading threads with the main one: steadier than the
        // wall time on a loaded machine.
        state.counters["all_threads_ms"] = 1000.0 * double(std::clock() - processorStart) / CLOCKS_PER_SEC / double(state.iterations());
        state.counters["draw_calls"] = backend.Renderer()->LastFrame().drawCalls;
        // What the submitting thread and the rasteriser's setup pay for, whatever the load.
        state.counters["triangles"] = double(backend.Renderer()->LastFrame().triangles);
        state.counters["particles"] = puffs.ParticleCount();
    }
    ResetGameStatics();
    engine::EngineSystems::Reset();
    backend.Close();
    std::filesystem::remove_all(data);
    engine::FileSystem::Reset();
}
BENCHMARK(ThemedGlobeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
