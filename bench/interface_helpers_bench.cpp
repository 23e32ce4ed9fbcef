/*
 * Times one Runtime::Step over a scene of 500 buttons and 500 labels that hang under a single
 * UiRoot, without opening a window. The scene is built once and then only stepped, each time by a
 * sixtieth of a second. The setup also touches static state outside the runtime, so the benchmark
 * ends with a reset for each of those owners.
 */
#include "globe/AutoButton.h"
#include "globe/AutoLabel.h"
#include "globe/InputController.h"

#include "world/City.h"

#include "core/GameState.h"

#include "engine/EngineSystems.h"
#include "engine/animation/Animation.h"
#include "engine/platform/Device.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <benchmark/benchmark.h>

namespace {

// One headless frame of an interface with 500 animated buttons and 500 city clocks, which rewrite
// their text every frame. The goal is under 1 ms.
void InterfaceFrame(benchmark::State& state)
{
    engine::Runtime runtime;
    engine::EngineSystems::Install();
    engine::Device::SetScreenSize({1920, 1080});
    engine::SceneObject::Create("Input").AddComponent<game::InputController>();
    auto& ui = engine::SceneObject::Create("UI");
    ui.AddComponent<engine::UiRoot>();
    game::GameState::currentCity = &engine::SceneObject::Create("Paris").AddComponent<game::City>();
    for (int i = 0; i < 500; ++i) {
        auto& button = engine::SceneObject::Create("BTN", &ui.GetNode());
        button.AddComponent<engine::Widget>().SetSize({100, 50});
        button.AddComponent<engine::Animation>();
        button.AddComponent<engine::Button>();
        button.AddComponent<game::AutoButton>().allowSizeAnim = true;
        auto& clock = engine::SceneObject::Create("LBL", &ui.GetNode());
        clock.AddComponent<engine::Label>();
        clock.AddComponent<game::AutoLabel>().type = game::AutoLabel::LabelType::CityClock;
    }
    // One untimed step, so that work the components do only on their first frame stays out of the
    // measurement.
    runtime.Step(1.0f / 60);
    for (auto _ : state)
        runtime.Step(1.0f / 60);
    // The resets run while the runtime and its scene still exist, because the local runtime is
    // destroyed only on return.
    game::GameState::Reset();
    game::InputController::Reset();
    game::AutoButton::Reset();
    engine::UiRoot::Reset();
    engine::EngineSystems::Reset();
}

} // namespace

BENCHMARK(InterfaceFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
