#include "ShippedGame.h"

#include "missions/GeneratedMission.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/SuperMission.h"

#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/RegionController.h"

#include "core/GameState.h"

#include <benchmark/benchmark.h>

namespace {

using game::Mission;
using game::MissionController;

int Available()
{
    int count = 0;
    for (const auto& mission : MissionController::missions)
        count += mission->available ? 1 : 0;
    return count;
}

// Every character off the globe and every reservation gone, as before the first top-up.
void EmptyGlobe()
{
    for (const auto& mission : MissionController::missions) {
        if (!mission->available)
            continue;
        if (game::NPC* walker = mission->npc.Get())
            walker->DisappearInAPoof(true, true);
        mission->ResetState();
    }
    for (const auto& chain : game::SuperMission::superMissions)
        chain->RemoveReservations();
    game::GeneratedMission::Reset();
}

// Taxi pickups are chosen far from what stands on the globe: one city in OccupiedEvery holds something,
// as on a globe in play.
constexpr size_t OccupiedEvery = 8;

bool OccupySomeCities()
{
    game::Collectible* avatar = game::NPCController::player.Get();
    if (!avatar)
        return false;
    const auto& cities = game::CityController::listCities;
    for (size_t k = 0; k < cities.size(); k += OccupiedEvery)
        cities[k]->collectible = avatar;
    return true;
}

// The top-up every arrival check runs, filling all 25 regions of the shipped content from an empty globe.
void TopUpOf25Regions(benchmark::State& state)
{
    ShippedWorld world("bench-topup");
    if (!OccupySomeCities()) {
        state.SkipWithError("the shipped game has no avatar");
        return;
    }
    game::GameState::stage = game::GameState::Stage::EARLY_STAGE_1;
    game::GameState::AcquireTag("USA1");
    game::CityController::InvalidateAllPrecalculatedRoutes();
    MissionController::SpawnNewMissionMaybe(true);
    int spawned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyGlobe();
        state.ResumeTiming();
        MissionController::SpawnNewMissionMaybe(true);
        state.PauseTiming();
        spawned = Available();
        state.ResumeTiming();
    }
    state.counters["regions"] = double(game::RegionController::GetNumUnlockedRegions(true));
    state.counters["spawned"] = spawned;
}
BENCHMARK(TopUpOf25Regions)->Unit(benchmark::kMicrosecond);

// The same top-up on a globe already full, as most arrivals find it.
void TopUpOfFullGlobe(benchmark::State& state)
{
    ShippedWorld world("bench-topup-full");
    if (!OccupySomeCities()) {
        state.SkipWithError("the shipped game has no avatar");
        return;
    }
    game::GameState::stage = game::GameState::Stage::EARLY_STAGE_1;
    game::GameState::AcquireTag("USA1");
    game::CityController::InvalidateAllPrecalculatedRoutes();
    MissionController::SpawnNewMissionMaybe(true);
    for (auto _ : state)
        MissionController::SpawnNewMissionMaybe(true);
    state.counters["spawned"] = Available();
}
BENCHMARK(TopUpOfFullGlobe)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
