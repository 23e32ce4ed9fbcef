#include "engine/EngineSystems.h"
#include "engine/base/Log.h"
#include "engine/demo/DemoScene.h"
#include "engine/scene/Runtime.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlBackend.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

namespace {

// Whole frames of the engine demo at 1280 x 720 through the window backend: the runtime's step (which
// draws the cameras), the interface, the swap, and the wait for the GPU to finish.
void DemoSceneFrame(benchmark::State& state)
{
    // A display is not needed: the offscreen driver renders through EGL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::SetQuiet(true);
    engine::SdlBackend backend;
    if (!backend.Open()) {
        state.SkipWithError("the window backend could not start");
        return;
    }
    {
        engine::Runtime runtime;
        engine::EngineSystems::Install();
        if (!engine::DemoScene::Load(runtime)) {
            state.SkipWithError("the demo scene could not be loaded");
            return;
        }
        for (int warm = 0; warm < 3; ++warm) {
            runtime.Step(1.0f / 60);
            backend.Present(runtime);
        }
        backend.WaitForGpu();
        const std::clock_t processorStart = std::clock();
        for (auto _ : state) {
            runtime.Step(1.0f / 60);
            backend.Present(runtime);
            backend.WaitForGpu();
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        // Every thread's processor time, the renderer's shading threads with the main one.
        state.counters["all_threads_ms"] = 1000.0 * double(std::clock() - processorStart) / CLOCKS_PER_SEC / double(state.iterations());
        state.counters["draw_calls"] = backend.Renderer()->LastFrame().drawCalls;
        state.counters["ui_quads"] = backend.Renderer()->LastFrame().uiQuads;
        engine::EngineSystems::Reset();
    }
    backend.Close();
}
BENCHMARK(DemoSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
