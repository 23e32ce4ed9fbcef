#include "ShippedBoard.h"

#include "services/AutoShopItem.h"
#include "services/Page_Shop.h"

#include "engine/animation/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/ObjectCopy.h"

#include <benchmark/benchmark.h>

namespace {

using game::GameState;
using game::Page_Shop;

constexpr size_t Offers = 30;

bool OnBoard(ShippedWorld& world)
{
    if (!LoadPastTutorial())
        return false;
    game::Menu::SetState(game::Menu::State::SpinningTheGlobe);
    for (int frame = 0; frame < 1200 && !game::Menu::IsState(game::Menu::State::Overview_Travel); ++frame)
        world.Step();
    return game::Menu::IsState(game::Menu::State::Overview_Travel) && Page_Shop::instance;
}

// Copies of the first offer until the list holds Offers of them.
void FillList()
{
    engine::Node* content = Page_Shop::instance->pivotMainMenu->GetNode().Find("CONTENT");
    const engine::SceneObject& first = content->Children().front()->Object();
    while (content->Children().size() < Offers)
        engine::ObjectCopy::Instantiate(first, content);
}

// The shop back to closed at once, on the board.
void CloseAtOnce(ShippedWorld& world)
{
    Page_Shop& shop = *Page_Shop::instance;
    shop.StopAllSequences();
    shop.state = Page_Shop::State::CLOSED;
    game::Menu::SetState(game::Menu::State::Overview_Travel);
    shop.anim->Object().SetActive(false);
    world.Step();
}

// The full shop's first step and the frame after it, with 30 offers refreshing their labels.
void OpenFullShop(benchmark::State& state)
{
    ShippedWorld world("bench-shop");
    if (!OnBoard(world)) {
        state.SkipWithError("the board did not open");
        return;
    }
    FillList();
    for (auto _ : state) {
        Page_Shop::OpenMainShop();
        world.Step();
        state.PauseTiming();
        CloseAtOnce(world);
        state.ResumeTiming();
    }
    int shown = 0;
    for (const engine::Node* row : Page_Shop::instance->pivotMainMenu->GetNode().Find("CONTENT")->Children())
        shown += row->Object().GetComponent<game::AutoShopItem>() != nullptr;
    state.counters["offers"] = shown;
}
BENCHMARK(OpenFullShop)->Unit(benchmark::kMicrosecond);

// A board frame with the mini token bar open, the player out of tokens so it stays, its marks updated.
void BoardFrameWithMiniBar(benchmark::State& state)
{
    ShippedWorld world("bench-shop-mini");
    if (!OnBoard(world)) {
        state.SkipWithError("the board did not open");
        return;
    }
    GameState::SetNumTokens(0);
    Page_Shop::OpenTokenMenu(true);
    world.Step(60);
    if (Page_Shop::instance->state != Page_Shop::State::OPEN) {
        state.SkipWithError("the mini bar did not open");
        return;
    }
    for (auto _ : state)
        world.Step();
    state.counters["open"] = Page_Shop::instance->state == Page_Shop::State::OPEN;
}
BENCHMARK(BoardFrameWithMiniBar)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
