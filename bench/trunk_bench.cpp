#include "ShippedGame.h"

#include "progression/Page_Inventory.h"
#include "progression/SubPage_Souvenirs.h"

#include "characters/ItemController.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "engine/base/Time.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The catalogue grown to count landmarks, each a copy of a shipped one (their models and pieces are
// the shipped ones), every one on the trunk's list.
void GrowLandmarks(size_t count)
{
    auto& list = game::WonderController::listWonderInfo;
    const size_t shipped = list.size();
    for (size_t i = shipped; i < count; ++i) {
        auto copy = std::make_unique<game::WonderInfo>(*list[i % shipped]);
        copy->wonder = nullptr;
        list.push_back(std::move(copy));
    }
    for (const auto& info : list)
        info->canBeAcquired = true;
}

// The tab's line with the trunk's page showing, so its step runs as in play.
game::SubPage& ShownSouvenirs()
{
    game::Page_Inventory& trunk = *game::Page_Inventory::instance;
    trunk.Object().SetActive(true);
    game::Page_Inventory::pivotMain->SetActive(true);
    game::SubPage& tab = *trunk.subPageSouvenirs;
    tab.Open();
    return tab;
}

// The step is the tab's own; reached as the frame reaches it.
struct StepOf : game::SubPage_Souvenirs {
    using game::SubPage_Souvenirs::Tick;
};

// One frame of the carousel over 300 slots: the motion, and the culling that visits every slot.
void CarouselStep(benchmark::State& state)
{
    const ShippedWorld world("bench-carousel");
    GrowLandmarks(300);
    game::SubPage& tab = ShownSouvenirs();
    tab.slotsToAnnounce.clear();
    tab.carousel.currentX = 40000;
    tab.carousel.dragSpeed = 3000;
    engine::Time::deltaTime = 1.0f / 60;
    void (game::SubPage::*step)() = &StepOf::Tick;
    for (auto _ : state) {
        (tab.*step)();
        if (tab.carousel.dragSpeed == 0)
            tab.carousel.dragSpeed = tab.carousel.currentX > 70000 ? -3000 : 3000;
    }
    state.counters["slots"] = double(tab.slots.size());
}
BENCHMARK(CarouselStep)->Unit(benchmark::kMicrosecond);

// The souvenirs tab's first opening: every landmark's model and pieces built and hung on the line.
void FirstOpening(benchmark::State& state)
{
    const auto landmarks = size_t(state.range(0));
    size_t slots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            const ShippedWorld world("bench-trunk-open");
            GrowLandmarks(landmarks);
            state.ResumeTiming();
            slots = ShownSouvenirs().slots.size();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["slots"] = double(slots);
}
// 32: every shipped landmark, as the whole graph will reach them.
BENCHMARK(FirstOpening)->Arg(32)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
