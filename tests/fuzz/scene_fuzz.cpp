// Scene, template and bundle files: the same bytes are read as each of the three, built, started and
// run for a few frames, so the components' fields and their first frames are reached too.
#include "FuzzRun.h"

#include "engine/scene/SceneManager.h"

#include <nlohmann/json.hpp>

namespace {

// The names a bundle makes loadable, read the way the bundle loader reads them.
std::vector<std::string> BundledNames(const std::string& bytes)
{
    constexpr size_t MostScenes = 4;
    std::vector<std::string> names;
    const auto document = nlohmann::json::parse(bytes, nullptr, false);
    const auto list = document.is_object() ? document.find("scenes") : document.end();
    if (list == document.end() || !list->is_array())
        return names;
    for (const auto& entry : *list) {
        const auto name = entry.is_object() ? entry.find("scene") : entry.end();
        if (name != entry.end() && name->is_string() && names.size() < MostScenes)
            names.push_back(name->get<std::string>());
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    auto& scenes = run.setUp.Runtime().Scenes();
    scenes.AddContentSceneToBuild("Fuzzed", run.WriteContent("scenes/Fuzzed.json"));
    scenes.LoadScene("Fuzzed");
    engine::Resources::Instantiate(run.WriteContent("templates/Fuzzed.json"));
    const auto bundle = engine::Resources::ContentRoot() / run.WriteContent("bundles/Fuzzed.json");
    if (scenes.LoadBundleAsync(bundle.string())) {
        run.setUp.Step();
        for (const auto& name : BundledNames(run.bytes))
            scenes.LoadScene(name);
    }
    run.setUp.Step(3);
    return 0;
}
