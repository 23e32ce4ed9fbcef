#include "TestRuntime.h"

#include "core/CoreComponents.h"

#include "engine/AnimationClip.h"
#include "engine/AnimatorController.h"
#include "engine/Atlas.h"
#include "engine/AudioMixer.h"
#include "engine/DemoShape.h"
#include "engine/Material.h"
#include "engine/Mesh.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Every JSON file the game ships, loaded as what its keys say it is: none may log a warning or an error.
class ContentFiles : public TestRuntime {
protected:
    ContentFiles()
    {
        game::RegisterCoreComponents();
        ComponentRegistry::Register<DemoShape>("DemoShape");
    }

    static std::vector<std::string> ResourcePaths()
    {
        std::vector<std::string> paths;
        const auto root = Resources::ContentRoot();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                paths.push_back(std::filesystem::relative(entry.path(), root).replace_extension().generic_string());
        return paths;
    }

    void LoadAsItsKind(const std::string& path)
    {
        const auto document = nlohmann::json::parse(*Resources::LoadText(path), nullptr, false);
        ASSERT_TRUE(document.is_object()) << path << " is not a JSON object";
        if (document.contains("objects")) {
            Runtime().Scenes().AddContentSceneToBuild(path, path);
            EXPECT_NE(Runtime().Scenes().LoadScene(path), nullptr) << path;
        } else if (document.contains("object")) {
            EXPECT_NE(Resources::Instantiate(path), nullptr) << path;
        } else if (document.contains("shader")) {
            EXPECT_NE(Material::Load(path), Material::Default()) << path;
        } else if (document.contains("tracks")) {
            EXPECT_NE(AnimationClip::Load(path), nullptr) << path;
        } else if (document.contains("states")) {
            EXPECT_NE(AnimatorController::Load(path), nullptr) << path;
        } else if (document.contains("sprites")) {
            EXPECT_NE(Atlas::Load(path), nullptr) << path;
        } else if (document.contains("snapshots")) {
            EXPECT_NE(AudioMixer::Load(path), nullptr) << path;
        } else if (document.contains("positions")) {
            EXPECT_NE(Mesh::Load(path), nullptr) << path;
        } else {
            ADD_FAILURE() << path << ": no content kind has these keys";
        }
    }
};

} // namespace

TEST_F(ContentFiles, EveryFileLoadsWithoutComplaint)
{
    const auto paths = ResourcePaths();
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        Log::Capture log;
        LoadAsItsKind(path);
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0) << path;
        for (const auto& line : log.Lines())
            ADD_FAILURE() << path << ": " << line.text;
    }
}
