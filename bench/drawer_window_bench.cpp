#include "services/crosspromo/CrossPromoComponents.h"
#include "services/crosspromo/TolvoCrossPromo.h"
#include "services/crosspromo/TolvoCrossPromo_Main.h"

#include "engine/EngineSystems.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/ui/UiRoot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path Server = std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "crosspromo/server/xpromo";

// The cache a run leaves: the feed and the media of its first three games.
void FillCache(const std::filesystem::path& data)
{
    const auto cache = data / "crosspromo";
    std::filesystem::create_directories(cache);
    std::filesystem::copy_file(Server / "globetrail/globetrail.json", cache / "globetrail.json");
    for (const char* game : {"harbourlights", "paperkites", "mossgarden"}) {
        const std::string name = game;
        std::filesystem::copy_file(Server / name / "video" / (name + "_clip.webm"), cache / (name + "_clip.webm"));
        for (const char* picture : {"_preview.png", "_banner.png", "_icon.png"})
            std::filesystem::copy_file(Server / name / "image" / (name + picture), cache / (name + picture));
    }
}

// One frame of the open drawer in a 1280 x 720 window with its three videos playing: the library's step,
// the players' pictures taken and uploaded, the canvas drawn, waiting for the GPU.
void DrawerFrameWithThreeVideos(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::SetQuiet(true);
    const auto data = std::filesystem::temp_directory_path() / ("globetrail-bench-drawer-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    FillCache(data);
    engine::FileSystem::SetDataFolder(data);
    {
        engine::SdlBackend backend;
        if (!backend.Open()) {
            state.SkipWithError("the window backend could not start");
            return;
        }
        auto runtime = std::make_unique<engine::Runtime>();
        engine::EngineSystems::Install();
        TXP::RegisterCrossPromoComponents();
        TXP::TolvoCrossPromo::serverUrl = "http://127.0.0.1:9/xpromo/";
        auto& object = engine::SceneObject::Create("TolvoCrossPromo");
        object.SetActive(false);
        object.AddComponent<engine::UiRoot>().SetOverlay(true);
        auto& library = object.AddComponent<TXP::TolvoCrossPromo>();
        library.mainScreen = engine::Resources::Instantiate("crosspromo/Drawer", &object.GetNode())
                                 ->GetComponent<TXP::TolvoCrossPromo_Main>();
        object.SetActive(true);
        if (!library.ShowDrawer(0.2f)) {
            state.SkipWithError("the drawer did not open");
            return;
        }
        // Past the slide and the first pictures.
        for (int frame = 0; frame < 60; ++frame) {
            runtime->Step(1.0f / 60);
            backend.Present(*runtime);
        }
        for (auto _ : state) {
            runtime->Step(1.0f / 60);
            backend.Present(*runtime);
            backend.WaitForGpu();
        }
        runtime.reset();
        engine::EngineSystems::Reset();
        TXP::TolvoCrossPromo::Reset();
        backend.Close();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(DrawerFrameWithThreeVideos)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
