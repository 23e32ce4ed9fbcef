#include "ShippedGame.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "engine/base/WallClock.h"
#include "engine/platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Late in the game: every region arrived in, every city visited and cooling down, every souvenir owned.
void PlayOut()
{
    using game::GameState;
    GameState::Init();
    const engine::DateTime later = engine::WallClock::Now().AddSeconds(3600);
    for (game::Region* region : game::RegionController::regions)
        region->arrived = true;
    for (game::City* city : game::CityController::listCities) {
        city->numVisits = 3;
        city->numCompletedRounds = 2;
        city->wrongAnswersInRounds = {1, 0};
        city->timeWhenReadyAgain = later;
    }
    for (const auto& souvenir : game::WonderController::listWonderInfo)
        GameState::acquiredSouvenirs.push_back(souvenir.get());
    for (int i = 0; i < 40; ++i)
        GameState::acquiredTags.push_back("tag" + std::to_string(i));
    GameState::acquiredTags.push_back("USA1");
    GameState::numSessions = 12;
    GameState::stage = GameState::Stage::LEVEL3;
    GameState::currentCity = game::CityController::FindCityByName("Cairo");
    GameState::is_loading = false;
}

// One whole save of the late game: the store filled afresh and written to "GameProfile1.txt".
void SaveLateGame(benchmark::State& state)
{
    const ShippedWorld world("bench-save");
    PlayOut();
    for (auto _ : state)
        game::GameState::SaveGameState();
    state.counters["cities"] = double(game::CityController::listCities.size());
    state.counters["bytes"] = double(std::filesystem::file_size(engine::FileSystem::DataPath("GameProfile1.txt")));
}
BENCHMARK(SaveLateGame)->Unit(benchmark::kMillisecond);

// One whole load of the late game, as the title page starts it: "GameProfile1.txt" read and checked, then
// the world rebuilt from it.
void LoadLateGame(benchmark::State& state)
{
    const ShippedWorld world("bench-load");
    PlayOut();
    game::GameState::SaveGameState();
    for (auto _ : state)
        if (!game::GameState::LoadGameState(0))
            state.SkipWithError("the late game did not load");
    state.counters["cities"] = double(game::CityController::listCities.size());
}
BENCHMARK(LoadLateGame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
