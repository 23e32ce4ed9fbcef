#include "core/Loader.h"
#include "core/Menu.h"
#include "core/Page_FrontPage.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/ui/Label.h"

#include "ShippedGame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The title is readable: the loading screen gone, the black fade lifted, the title label drawn whole.
bool TitleShown()
{
    const game::Page_FrontPage* page = game::Page_FrontPage::instance;
    if (!game::Loader::isReady || !page || !game::Menu::IsState(game::Menu::State::FrontPage))
        return false;
    if (game::Page_FrontPage::pivotBlackFade && game::Page_FrontPage::pivotBlackFade->ActiveInHierarchy())
        return false;
    const engine::Node* title = page->GetNode().Find("ANIM/TITLE");
    const auto* label = title ? title->Object().GetComponent<engine::Label>() : nullptr;
    if (!label || !label->IsVisible() || label->FinalAlpha() < 0.99f || label->Text().empty())
        return false;
    // It drops in from above the screen's top edge (768 units above the centre).
    return title->LossyScale().x > 0.99f && title->Position().y + label->Height() / 2 <= 768;
}

// A player's launch on an empty data folder in a 1280 x 720 window: from the window's opening, frames
// paced by the real time they take as the game's own loop does, to the first drawn frame that shows the
// title page's title whole.
void LaunchToReadableTitle(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::SetQuiet(true);
    int frames = 0;
    for (auto _ : state) {
        const auto data =
            std::filesystem::temp_directory_path() / ("globetrail-bench-title-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        engine::FileSystem::SetDataFolder(data);
        const auto start = std::chrono::steady_clock::now();
        engine::SdlBackend backend;
        if (!backend.Open()) {
            state.SkipWithError("the window backend could not start");
            return;
        }
        bool shown = false;
        {
            engine::Runtime runtime;
            engine::EngineSystems::Install();
            RegisterGameComponents();
            if (!StartShippedGame(runtime.Scenes())) {
                state.SkipWithError("the shipped game did not start");
                return;
            }
            for (frames = 0; frames < 3000 && !shown; ++frames) {
                runtime.Step(backend.FrameSeconds());
                backend.Present(runtime);
                shown = TitleShown();
            }
            backend.WaitForGpu();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
        }
        if (!shown)
            state.SkipWithError("the title never showed");
        ResetForNextRun();
        backend.Close();
        std::filesystem::remove_all(data);
        engine::FileSystem::Reset();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(LaunchToReadableTitle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
