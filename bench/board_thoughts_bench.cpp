#include "ShippedGame.h"

#include "missions/Mission.h"
#include "missions/Page_NPC.h"
#include "missions/Task.h"

#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/SpeechBubble.h"
#include "globe/CameraController.h"
#include "world/City.h"

#include "engine/base/WallClock.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <cmath>
#include <vector>

namespace {

using game::GameState;


bool LoadPastTutorial()
{
    GameState::Init();
    game::GameState_Reset::ResetGameState(0);
    GameState::stage = GameState::Stage::EARLY_STAGE_1;
    GameState::AcquireTag("USA1");
    GameState::SetAvatar(game::NPCController::FindNPCInfoByName("Explorer"));
    GameState::SetStars(6);
    GameState::SetMoney(2000);
    GameState::tokenRegenTime = engine::WallClock::Now();
    GameState::SaveGameState();
    return GameState::LoadGameState(0);
}

// Characters around the camera's ground point, each on an active fetch mission with two items to show,
// so every one of them keeps its short-info thought open.
std::vector<std::unique_ptr<game::Mission>> MakeThinkers(int thinkers)
{
    std::vector<std::unique_ptr<game::Mission>> missions;
    const game::City& city = *GameState::currentCity;
    for (int i = 0; i < thinkers; ++i) {
        auto mission = std::make_unique<game::Mission>();
        mission->title = "Errand " + std::to_string(i);
        mission->type = game::Mission::Type::FETCH;
        for (int t = 0; t < 2; ++t) {
            auto task = std::make_unique<game::Task>();
            task->type = game::Task::Type::ITEM;
            task->itemType = game::ItemController::itemTypes[size_t(i + t) % game::ItemController::itemTypes.size()].get();
            mission->tasks.push_back(std::move(task));
        }
        auto& npc = engine::SceneObject::Create("Thinker" + std::to_string(i)).AddComponent<game::NPC>();
        npc.info = game::NPCController::listInfos.front().get();
        npc.currentMission = mission.get();
        const float angle = float(i) / float(thinkers) * 6.2832f;
        const game::GeoPos at(city.geopos.lattitude + 3 * std::sin(angle), city.geopos.longitude + 3 * std::cos(angle));
        npc.GetNode().SetPosition(at.GetWorldPos());
        mission->npc = &npc;
        GameState::activeMissions.Insert(mission.get());
        missions.push_back(std::move(mission));
    }
    return missions;
}

int OpenThoughts()
{
    int open = 0;
    for (game::Mission* mission : GameState::activeMissions)
        if (const game::NPC* npc = mission->npc.Get(); npc && npc->thought && npc->thought->IsOpen())
            ++open;
    return open;
}

// One frame of the board at the saved city with thirty characters thinking aloud around the camera:
// the conversation page keeps their thoughts, the thinker choice runs and the bubbles are depth-sorted.
void BoardThoughts(benchmark::State& state)
{
    ShippedWorld world("bench-thoughts");
    if (!LoadPastTutorial()) {
        state.SkipWithError("the save past the tutorial did not load");
        return;
    }
    game::Menu::SetState(game::Menu::State::SpinningTheGlobe);
    for (int frame = 0; frame < 1200 && !game::Menu::IsState(game::Menu::State::Overview_Travel); ++frame)
        world.Step();
    if (!game::Menu::IsState(game::Menu::State::Overview_Travel)) {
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
