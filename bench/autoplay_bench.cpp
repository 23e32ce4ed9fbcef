#include "ShippedBoard.h"

#include "tools/autoplay/AutoPlay.h"

#include "missions/Task.h"

#include "world/CityController.h"
#include "world/Connection.h"
#include "world/Region.h"
#include "world/RegionController.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using game::GameState;

// A frame of the shipped game with the bot playing it, every region open and the stars of a long game,
// averaged over whatever the bot is doing: the board, the cards, the journeys.
void BotFrame(benchmark::State& state)
{
    ShippedWorld world("bench-bot");
    if (!LoadPastTutorial()) {
        state.SkipWithError("the save past the tutorial did not load");
        return;
    }
    // A late game: every region open, so the board holds every city.
    for (game::Region* region : game::RegionController::regions)
        region->unlocked = true;
    game::CityController::InvalidateAllPrecalculatedRoutes();
    GameState::SetStars(300);
    GameState::SetLevel(GameState::LevelFromStars(300));
    GameState::SetNumTokens(10);
    engine::SceneObject::Create("AutoPlay").AddComponent<game::AutoPlay>();
    game::Menu::SetState(game::Menu::State::SpinningTheGlobe);
    for (int frame = 0; frame < 1200 && !game::Menu::IsState(game::Menu::State::Overview_Travel); ++frame)
        world.Step();
    game::GameSettings::autoPlay = true;
    world.Step(600);
    for (auto _ : state)
        world.Step();
    game::GameSettings::autoPlay = false;
}
BENCHMARK(BotFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// GetNextTargetCity over 200 cities in a ring with chords and 300 active missions, each with a city task
// and a character task somewhere on the ring.
void NextTargetCity(benchmark::State& state)
{
    engine::Runtime runtime;
    auto& region = engine::SceneObject::Create("Region").AddComponent<game::Region>();
    region.unlocked = true;
    std::vector<game::City*> cities;
    for (int i = 0; i < 200; ++i) {
        auto& city = engine::SceneObject::Create("City" + std::to_string(i)).AddComponent<game::City>();
        city.region = &region;
        cities.push_back(&city);
        game::CityController::listCities.push_back(&city);
    }
    const auto connect = [](game::City& a, game::City& b) {
        auto& line = engine::SceneObject::Create("Line").AddComponent<game::Connection>();
        line.city1 = &a;
        line.city2 = &b;
        a.connections.push_back(&line);
        b.connections.push_back(&line);
    };
    for (size_t i = 0; i < cities.size(); ++i) {
        connect(*cities[i], *cities[(i + 1) % cities.size()]);
        if (i % 10 == 0)
            connect(*cities[i], *cities[(i + 100) % cities.size()]);
    }
    for (int i = 0; i < 300; ++i) {
        auto& mission = *game::MissionController::missions.emplace_back(std::make_unique<game::Mission>());
        for (const auto type : {game::Task::Type::CITY, game::Task::Type::NPC}) {
            auto task = std::make_unique<game::Task>();
            task->type = type;
            (type == game::Task::Type::CITY ? task->destinationCity : task->spawnCity) = cities[size_t(7 * i + 3) % cities.size()];
            mission.tasks.push_back(std::move(task));
        }
        GameState::activeMissions.Insert(&mission);
    }
    GameState::currentCity = cities.front();
    auto& bot = engine::SceneObject::Create("AutoPlay").AddComponent<game::AutoPlay>();
    for (auto _ : state)
        benchmark::DoNotOptimize(bot.GetNextTargetCity());
    GameState::activeMissions.Clear();
    game::MissionController::missions.clear();
    game::CityController::listCities.clear();
    GameState::currentCity = nullptr;
}
BENCHMARK(NextTargetCity)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
