#include "ShippedGame.h"

#include "characters/GiftItem.h"
#include "progression/Page_Gift.h"

#include <benchmark/benchmark.h>

namespace {

using game::Page_Gift;

// The doubled level-up reward, 26 icons, on the shipped game's gift screen.
bool ShowDoubledReward(ShippedWorld& world)
{
    Page_Gift::ShowGift("star_reward", false, true, 2, false, true);
    for (int frame = 0; frame < 600 && Page_Gift::instance->mode != Page_Gift::Mode::SHOWING_PRODUCT; ++frame)
        world.Step();
    return Page_Gift::instance->mode == Page_Gift::Mode::SHOWING_PRODUCT;
}

// One frame of the claim with all 26 icons on their way to the bar at once. Game time stands still, so
// no icon arrives and the claim's own steps hold, while every icon still aims and moves each frame.
void ClaimFrame(benchmark::State& state)
{
    ShippedWorld world("bench-gift");
    if (!Page_Gift::instance || !ShowDoubledReward(world)) {
        state.SkipWithError("the gift screen did not show the doubled reward");
        return;
    }
    Page_Gift::OnClaim();
    int flying = 0;
    for (const engine::Node* child : Page_Gift::instance->pivotGiftTable->GetNode().Children())
        if (auto* icon = child->Object().GetComponent<game::GiftItem>()) {
            icon->FlyToPurse();
            ++flying;
        }
    if (flying != 26) {
        state.SkipWithError("the reward did not place 26 icons");
        return;
    }
    engine::Time::timeScale = 0;
    for (auto _ : state)
        world.Step();
    engine::Time::timeScale = 1;
}

} // namespace

BENCHMARK(ClaimFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
