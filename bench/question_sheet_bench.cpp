/*
 * Times the loading of the biggest question sheet found under the content root. The search runs
 * once and yields a name, a language and a size. The benchmark then sets the game's language to
 * match and loads that sheet by name in each pass. Quiet logging is switched back on both exits.
 */
#include "quiz/QuestionSheet.h"

#include "core/GameSettings.h"

#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

struct ShippedSheet {
    std::string name;
    std::string lan = "en";
    uintmax_t bytes = 0;
};

// The largest question sheet shipped, in any language.
ShippedSheet FindLargestSheet()
{
    ShippedSheet largest;
    const std::filesystem::path root = engine::Resources::ContentRoot() / "questions";
    if (!std::filesystem::is_directory(root))
        return largest;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // The comparison also drops empty files, as the best size starts at 0, and on a tie it
        // keeps the sheet found first.
        if (!entry.is_regular_file() || entry.path().extension() != ".csv" || entry.file_size() <= largest.bytes)
            continue;
        largest.name = entry.path().stem().string();
        largest.bytes = entry.file_size();
        const auto folder = entry.path().parent_path();
        // A sheet directly in the root counts as English; otherwise its folder names the language,
        // so questions/de/x.csv gives "de".
        largest.lan = folder == root ? "en" : folder.filename().string();
    }
    return largest;
}

// The largest shipped sheet read from its file into questions, as a city's first quiz does.
void LoadLargestSheet(benchmark::State& state)
{
    engine::Log::SetQuiet(true);
    const ShippedSheet sheet = FindLargestSheet();
    if (sheet.name.empty()) {
        state.SkipWithError("no question sheets shipped");
        engine::Log::SetQuiet(false);
        return;
    }
    {
        // The inner block ends the runtime and its scene before the static resets below.
        engine::Runtime runtime;
        engine::SceneObject::Create("Settings").AddComponent<game::GameSettings>();
        engine::Localization::Load({{"key", "en", sheet.lan}});
        engine::Localization::SetCurrentLanguage(sheet.lan);
        size_t questions = 0;
        for (auto _ : state) {
            // Inside the loop, so no pass finds the sheet left by the one before; the reset is
            // timed with the load.
            game::QuestionSheet::Reset();
            questions = game::QuestionSheet::LoadSheet(sheet.name, nullptr, "").listQuestions.size();
            benchmark::DoNotOptimize(questions);
        }
        state.SetLabel(sheet.lan + "/" + sheet.name);
        state.counters["questions"] = double(questions);
        state.counters["bytes"] = double(sheet.bytes);
    }
    game::QuestionSheet::Reset();
    game::GameSettings::Reset();
    engine::Localization::Reset();
    engine::Log::SetQuiet(false);
}

} // namespace

BENCHMARK(LoadLargestSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
