#include "ShippedBoard.h"

#include "missions/Page_NPC.h"

#include "globe/CameraController.h"

#include <benchmark/benchmark.h>

namespace {

using game::GameState;

// One frame of the board at the saved city with thirty characters thinking aloud around the camera:
// the conversation page keeps their thoughts, the thinker choice runs and the bubbles are depth-sorted.
void BoardThoughts(benchmark::State& state)
{
    ShippedWorld world("bench-thoughts");
    if (!LoadPastTutorial()) {
        state.SkipWithError("the save past the tutorial did not load");
        return;
    }
    if (!EnterBoard(world)) {
        state.SkipWithError("the board did not open");
        return;
    }
    game::CameraController::SetGeoPos(GameState::currentCity->geopos.GetElevated(1.5f));
    const int thinkers = int(state.range(0));
    const auto missions = MakeThinkers(thinkers);
    world.Step(30);
    if (OpenThoughts() != thinkers) {
        state.SkipWithError("not every character thinks");
        return;
    }
    for (auto _ : state)
        world.Step();
    state.counters["thoughts"] = OpenThoughts();
    GameState::activeMissions.Clear();
}
// No thinkers gives the board frame the thoughts add to.
BENCHMARK(BoardThoughts)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
