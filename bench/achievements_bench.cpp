#include "ShippedGame.h"

#include "progression/Achievement.h"
#include "progression/Page_AchievementList.h"

#include "world/City.h"
#include "world/CityController.h"

#include "engine/scene/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

// The table checked on the shipped world (its cities, item types and chains), from every entry in
// progress, as the arrival checks run it: nothing is reached, so every entry measures its figure.
void CheckAchievements(benchmark::State& state)
{
    const ShippedWorld world("bench-achievements");
    game::Menu::SetState(game::Menu::State::Overview_Travel);
    if (!game::Menu::IsActionAllowed(game::Menu::Action::SHOW_NOTIFICATIONS)) {
        state.SkipWithError("notifications not allowed on the board");
        return;
    }
    game::GameState::SetMoney(500);
    for (game::City* city : game::CityController::listCities)
        city->numVisits = 1;
    int unlocked = 0;
    for (auto _ : state) {
        game::Achievement::Reset();
        unlocked = game::Achievement::CheckAchievements();
        benchmark::DoNotOptimize(unlocked);
    }
    state.counters["cities"] = double(game::CityController::listCities.size());
    state.counters["unlocked"] = unlocked;
}
BENCHMARK(CheckAchievements)->Unit(benchmark::kMicrosecond);

// The list's rows built afresh, as every opening does: 69 copies of the row template with their texts,
// states and reward pictures.
void OpenList(benchmark::State& state)
{
    const ShippedWorld world("bench-achievement-list");
    game::Page_AchievementList* list = game::Page_AchievementList::instance;
    if (!list) {
        state.SkipWithError("no achievement list");
        return;
    }
    for (auto _ : state) {
        list->RefreshList();
        state.PauseTiming();
        list->DestroyList();
        engine::Runtime::Get().FlushRemovals();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(game::Achievement::All().size());
}
BENCHMARK(OpenList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
