#include "RuntimeSetUp.h"

#include "services/crosspromo/TolvoCrossPromo.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path Server =
    std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "crosspromo/server/xpromo";

// The feed's set-up as at every start: the cached game feed of five games parsed, the first three taken
// and each of their twelve media files found in the cache folder.
void FeedSetUp(benchmark::State& state)
{
    engine::Log::SetQuiet(true);
    RuntimeSetUp setUp(std::filesystem::temp_directory_path() / ("globetrail-bench-promo-" + std::to_string(::getpid())));
    const std::filesystem::path cache = setUp.dataFolder / "crosspromo";
    std::filesystem::create_directories(cache);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Server))
        if (entry.is_regular_file() && entry.path().extension() != ".json")
            std::filesystem::copy_file(entry.path(), cache / entry.path().filename());
    const std::string feed = engine::FileSystem::ReadAllText(Server / "globetrail/globetrail.json").value_or("");
    TXP::TolvoCrossPromo& promo = engine::SceneObject::Create("TolvoCrossPromo").AddComponent<TXP::TolvoCrossPromo>();
    for (auto _ : state) {
        promo.SetupPromoGames(feed, "globetrail.json");
        benchmark::DoNotOptimize(promo.promoGames.data());
    }
    if (promo.GetPromoGames(3).size() != 3)
        state.SkipWithError("the cached media were not found");
    TXP::TolvoCrossPromo::Reset();
}
BENCHMARK(FeedSetUp)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
