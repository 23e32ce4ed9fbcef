#include "ShippedGame.h"
#include "TestRuntime.h"

#include "tools/dev/DeveloperTools.h"

#include "globe/Theme.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/demo/DemoShape.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Atlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Every JSON file the game ships, loaded as what its keys say it is: none may log a warning or an error.
class ContentFiles : public TestRuntime {
protected:
    ContentFiles()
    {
        RegisterGameComponents();
        game::DeveloperTools::RegisterComponents();
        // The world's sheets have tests of their own; without their loaders a scene loads in a blink, so
        // its hundreds of damaged variants do too.
        game::Menu::Reset();
        ComponentRegistry::Register<DemoShape>("DemoShape");
    }

    ~ContentFiles() override
    {
        runtime.reset();
        ResetGameStatics();
    }

public:
    static std::vector<std::string> ResourcePaths()
    {
        std::vector<std::string> paths;
        const auto root = Resources::ContentRoot();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                paths.push_back(std::filesystem::relative(entry.path(), root).replace_extension().generic_string());
        return paths;
    }

protected:
    // Loads the file as what its keys say it is; false when that fails.
    bool LoadAsItsKind(const std::string& path)
    {
        const auto text = Resources::LoadText(path);
        const auto document = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (!document.is_object())
            return false;
        if (document.contains("objects")) {
            Runtime().Scenes().AddContentSceneToBuild(path, path);
            return Runtime().Scenes().LoadScene(path) != nullptr;
        }
        if (document.contains("object"))
            return Resources::Instantiate(path) != nullptr;
        if (document.contains("shader"))
            return Material::Load(path) != Material::Default();
        if (document.contains("tracks"))
            return AnimationClip::Load(path) != nullptr;
        if (document.contains("states"))
            return AnimatorController::Load(path) != nullptr;
        if (document.contains("sprites"))
            return Atlas::Load(path) != nullptr;
        if (document.contains("snapshots"))
            return AudioMixer::Load(path) != nullptr;
        if (document.contains("theme"))
            return game::Theme::Load(path) != nullptr;
        if (document.contains("positions"))
            return Mesh::Load(path) != nullptr;
        return false;
    }

    // Values of the document, each replaced in turn by values of the other JSON types; a large file
    // gets an even spread of its values, fewer the larger it is, so the test's time stays bounded as
    // content grows (the main scene builds hundreds of objects for each variant).
    static std::vector<nlohmann::json> Mutations(const nlohmann::json& document)
    {
        constexpr size_t MostBytesPerFile = 12'000'000;
        const size_t MostPerFile = std::clamp<size_t>(MostBytesPerFile / std::max<size_t>(1, document.dump().size()), 28, 300);
        const nlohmann::json replacements[] = {"x", 7, -1.5, true, nullptr, nlohmann::json::object(), nlohmann::json::array({1, "y"})};
        std::vector<std::string> pointers;
        const nlohmann::json flat = document.flatten();
        for (const auto& [pointer, value] : flat.items())
            pointers.push_back(pointer);
        const size_t stride = std::max<size_t>(1, pointers.size() * std::size(replacements) / MostPerFile);
        std::vector<nlohmann::json> mutations;
        for (size_t p = 0; p < pointers.size(); p += stride)
            for (const auto& replacement : replacements) {
                nlohmann::json mutated = document;
                mutated[nlohmann::json::json_pointer(pointers[p])] = replacement;
                mutations.push_back(std::move(mutated));
            }
        return mutations;
    }
};

} // namespace

TEST_F(ContentFiles, EveryFileLoadsWithoutComplaint)
{
    const auto paths = ResourcePaths();
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        Log::Capture log;
        EXPECT_TRUE(LoadAsItsKind(path)) << path << ": not loadable as any content kind";
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0) << path;
        for (const auto& line : log.Lines())
            if (line.level != LogLevel::Message)
                ADD_FAILURE() << path << ": " << line.text;
    }
}

// One test per file, so the files' damaged variants load side by side.
class DamagedContent : public ContentFiles, public ::testing::WithParamInterface<std::string> {};

TEST_P(DamagedContent, IsReportedNeverFatal)
{
    const std::string& path = GetParam();
    const auto sourceRoot = Resources::ContentRoot();
    const auto damagedRoot = dataFolder / "damaged";
    const auto original = nlohmann::json::parse(*Resources::LoadText(path), nullptr, false);
    int variant = 0;
    for (const auto& mutated : Mutations(original)) {
        // Each variant under a path of its own, so no cache answers for it.
        const std::string name = path + "_" + std::to_string(variant++);
        const auto file = damagedRoot / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << mutated.dump();
        Resources::SetContentRoot(damagedRoot);
        Log::Capture quiet;
        EXPECT_NO_THROW(LoadAsItsKind(name)) << name << ": " << mutated.dump();
        Resources::SetContentRoot(sourceRoot);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedContent, ::testing::ValuesIn(ContentFiles::ResourcePaths()),
    [](const ::testing::TestParamInfo<std::string>& file) {
        std::string name = file.param;
        std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
        return name;
    });
