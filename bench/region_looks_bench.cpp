#include "ShippedGame.h"

#include "progression/Page_RegionUnlock.h"
#include "world/Region.h"
#include "world/RegionController.h"

#include <benchmark/benchmark.h>

namespace {

using game::Page_RegionUnlock;

// The per-frame blend of every region's look toward its target on the shipped world: half the regions
// locked and every look far from its target, so each frame moves and writes all 25.
void RegionLooksBlend(benchmark::State& state)
{
    ShippedWorld world("bench-region-blend");
    Page_RegionUnlock* page = Page_RegionUnlock::instance;
    if (!page) {
        state.SkipWithError("no region-unlock page");
        return;
    }
    for (game::Region* region : game::RegionController::regions)
        region->unlocked = region->idx % 2 == 0;
    Page_RegionUnlock::RefreshRegionStyles(false);
    page->colorBlendSpeed = 0.001f;
    for (auto _ : state) {
        page->BlendStyles(1.0f / 60);
        benchmark::DoNotOptimize(page->continentStyles.data());
    }
}
BENCHMARK(RegionLooksBlend)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
