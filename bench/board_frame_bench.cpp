#include "ShippedBoard.h"

#include "characters/Coin.h"
#include "characters/CoinController.h"
#include "core/Utils.h"
#include "progression/Page_GameState.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionSpot.h"
#include "services/AdController.h"

#include "engine/ui/Label.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using game::GameState;

int StandingBoxes()
{
    return int(std::count_if(game::QuestionController::listActiveSpots.begin(),
        game::QuestionController::listActiveSpots.end(),
        [](const game::QuestionSpot* box) { return box->state == game::QuestionSpot::State::ON; }));
}

int CoinsInFlight()
{
    return int(std::count_if(game::CoinController::coins.begin(), game::CoinController::coins.end(),
        [](const game::Coin* coin) { return coin->IsActive(); }));
}

// Keeps a fountain in the air and the coin label behind the balance, so every frame has both to do.
void KeepBoardBusy()
{
    if (CoinsInFlight() == 0)
        game::CoinController::SpawnCoinFountain(GameState::currentCity->geopos, 10, 10, false, true);
    engine::Label* money = game::Page_GameState::labelMoney.Get();
    if (money && money->Text() == std::to_string(GameState::GetMoney()))
        game::Utils::SetLabelInt(*money, 0);
}

// One frame of the board at the saved city: five boxes standing, a coin fountain in flight, the status
// bar counting its coins up and the ad gateway connected and idle, its video loaded.
void BoardFrame(benchmark::State& state)
{
    ShippedWorld world("bench-board");
    if (!LoadPastTutorial()) {
        state.SkipWithError("the save past the tutorial did not load");
        return;
    }
    GameState::SetNumTokens(10);
    GameState::SetGems(20);
    game::Menu::SetState(game::Menu::State::SpinningTheGlobe);
    for (int frame = 0; frame < 1200 && !(game::Menu::IsState(game::Menu::State::Overview_Travel) && StandingBoxes() == 5);
         ++frame)
        world.Step();
    if (StandingBoxes() != 5) {
        state.SkipWithError("the board did not stand five boxes");
        return;
    }
    KeepBoardBusy();
    world.Step(10);
    int busyFrames = 0, frames = 0;
    for (auto _ : state) {
        KeepBoardBusy();
        world.Step();
        ++frames;
        const engine::Label* money = game::Page_GameState::labelMoney.Get();
        busyFrames += CoinsInFlight() > 0 && money && money->Text() != std::to_string(GameState::GetMoney());
    }
    state.counters["boxes"] = StandingBoxes();
    state.counters["gateway_idle"] = game::AdController::IsVideoReady() && !game::AdController::isShowingAd;
    state.counters["busy_share"] = frames ? double(busyFrames) / frames : 0;
}
BENCHMARK(BoardFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
