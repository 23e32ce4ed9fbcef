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
#include <cstdlib>
#include <new>

// Every allocation in this program is counted, so the frame benchmarks can say how many a steady frame makes.
namespace {
long long allocations = 0;

void* Allocate(std::size_t size)
{
    ++allocations;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    ++allocations;
    const auto alignment = static_cast<std::size_t>(align);
    if (void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment))
        return block;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

namespace {

using game::GameState;

// Three minutes of game time before the measured frames, so the pools of the scenery's clouds, animals and
// splashes and of the board's thought bubbles have filled: a pool grows only when more of its template are
// out at once than ever before, which comes ever more rarely.
constexpr int SceneryFillFrames = 3 * 60 * 60;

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
    for (int frame = 0; frame < SceneryFillFrames; ++frame) {
        KeepBoardBusy();
        world.Step();
    }
    int busyFrames = 0, frames = 0;
    long long frameAllocations = 0;
    for (auto _ : state) {
        KeepBoardBusy();
        const long long before = allocations;
        world.Step();
        frameAllocations += allocations - before;
        ++frames;
        const engine::Label* money = game::Page_GameState::labelMoney.Get();
        busyFrames += CoinsInFlight() > 0 && money && money->Text() != std::to_string(GameState::GetMoney());
    }
    state.counters["boxes"] = StandingBoxes();
    state.counters["gateway_idle"] = game::AdController::IsVideoReady() && !game::AdController::isShowingAd;
    state.counters["busy_share"] = frames ? double(busyFrames) / frames : 0;
    state.counters["allocs_per_frame"] = frames ? double(frameAllocations) / frames : 0;
}
BENCHMARK(BoardFrame)->Unit(benchmark::kMicrosecond);

// One frame of the title page: the globe turning under the title, its clouds and plane on their way.
void TitlePageFrame(benchmark::State& state)
{
    ShippedWorld world("bench-title");
    if (!game::Menu::IsState(game::Menu::State::FrontPage)) {
        state.SkipWithError("the title page did not open");
        return;
    }
    world.Step(SceneryFillFrames);
    long long frameAllocations = 0;
    int frames = 0;
    for (auto _ : state) {
        const long long before = allocations;
        world.Step();
        frameAllocations += allocations - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(frameAllocations) / frames : 0;
}
BENCHMARK(TitlePageFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
