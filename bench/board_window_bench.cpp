#include "ShippedBoard.h"

#include "globe/CameraController.h"

#include "engine/base/Log.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

using game::GameState;

constexpr int Thinkers = 30;

// The board at the saved city in a 1280 x 720 window, the camera at the altitude over it, thirty
// characters thinking aloud round it; null when it does not come up.
struct WindowBoard {
    engine::SdlBackend backend;
    std::unique_ptr<ShippedWorld> world;
    std::vector<std::unique_ptr<game::Mission>> missions;

    const char* Open(float altitude)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Log::SetQuiet(true);
        if (!backend.Open())
            return "the window backend could not start";
        world = std::make_unique<ShippedWorld>("bench-board-window");
        if (!LoadPastTutorial() || !EnterBoard(*world))
            return "the board did not open";
        if (GameState::currentCity->Object().Name() != "Denver")
            return "the saved city is not Denver";
        Hold(altitude);
        missions = MakeThinkers(Thinkers);
        for (int warm = 0; warm < 60; ++warm)
            Frame();
        backend.WaitForGpu();
        return OpenThoughts() == Thinkers ? nullptr : "not every character thinks";
    }

    static void Hold(float altitude)
    {
        game::CameraController::instance->cameraTilt = game::CameraController::FindTiltFromAltitude(altitude);
        game::CameraController::SetGeoPos(GameState::currentCity->geopos.GetElevated(altitude));
    }

    void Frame()
    {
        world->Step();
        backend.Present(world->Runtime());
    }

    ~WindowBoard()
    {
        GameState::activeMissions.Clear();
        missions.clear();
        world.reset();
        backend.Close();
    }
};

// Whole frames of the board over Denver with its web, its characters and their thought bubbles, with the
// wait for the GPU.
void BoardWindowFrame(benchmark::State& state)
{
    WindowBoard board;
    if (const char* failed = board.Open(1.5f)) {
        state.SkipWithError(failed);
        return;
    }
    const std::clock_t processorStart = std::clock();
    for (auto _ : state) {
        board.Frame();
        board.backend.WaitForGpu();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Every thread's processor time, the renderer's shading threads with the main one.
    state.counters["all_threads_ms"] = 1000.0 * double(std::clock() - processorStart) / CLOCKS_PER_SEC / double(state.iterations());
    state.counters["draw_calls"] = board.backend.Renderer()->LastFrame().drawCalls;
    // What the submitting thread and the rasteriser's setup pay for, whatever the load.
    state.counters["triangles"] = double(board.backend.Renderer()->LastFrame().triangles);
}
BENCHMARK(BoardWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The camera climbs from the board to space, altitude 1 to 12 in five seconds of frames; the slowest
// frame is the figure that matters.
void ClimbToSpace(benchmark::State& state)
{
    constexpr int Frames = 300;
    WindowBoard board;
    if (const char* failed = board.Open(1)) {
        state.SkipWithError(failed);
        return;
    }
    double slowest = 0;
    int slowestAt = 0;
    size_t mostTriangles = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < Frames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            WindowBoard::Hold(1 + 11 * float(frame) / (Frames - 1));
            board.Frame();
            board.backend.WaitForGpu();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            mostTriangles = std::max(mostTriangles, board.backend.Renderer()->LastFrame().triangles);
            if (ms > slowest) {
                slowest = ms;
                slowestAt = frame;
            }
        }
    }
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["slowest_frame"] = slowestAt;
    state.counters["most_triangles"] = double(mostTriangles);
    state.counters["frame_ms"] = benchmark::Counter(double(state.iterations() * Frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ClimbToSpace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
