#include "CoreFixture.h"

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace game;

namespace {

class LoaderTest : public CoreFixture {
protected:
    LoaderTest() { engine::Resources::SetContentRoot(Fixture()); }

    static std::filesystem::path Fixture() { return std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "core/loading"; }

    // A content folder of the loading scene, its clips and, withGlobe, the globe stub: no main scene
    // and no bundle.
    void UseLoadingContent(bool withGlobe) const
    {
        const auto root = dataFolder / "content";
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::copy(Fixture() / "clips", root / "clips");
        std::filesystem::copy_file(Fixture() / "scenes/Loading.json", root / "scenes/Loading.json");
        if (withGlobe)
            std::filesystem::copy_file(Fixture() / "scenes/GlobeStub.json", root / "scenes/GlobeStub.json");
        engine::Resources::SetContentRoot(root);
    }

    void AddScenes(bool mainInBuild)
    {
        auto& scenes = Runtime().Scenes();
        scenes.AddContentSceneToBuild("Loading", "scenes/Loading");
        if (mainInBuild)
            scenes.AddContentSceneToBuild("Main", "scenes/MainStub");
        scenes.AddContentSceneToBuild("Globe", "scenes/GlobeStub");
    }

    void StartLoading()
    {
        engine::Scene* loading = Runtime().Scenes().LoadScene("Loading");
        ASSERT_NE(loading, nullptr);
        Runtime().Scenes().SetActiveScene(*loading);
        percent = loading->FindRoot("LoadingUI")->GetNode().Find("canvas/PERCENT")->Object().GetComponent<engine::Label>();
        status = loading->FindRoot("LoadingUI")->GetNode().Find("canvas/STATUS")->Object().GetComponent<engine::Label>();
    }

    // Steps until the loader is done or the frame limit, and gives every percentage shown, in order.
    std::vector<std::string> RunLoading(int frames = 600)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < frames && !Loader::isReady; ++i) {
            Step();
            if (percent && (shown.empty() || shown.back() != percent->Text()))
                shown.push_back(percent->Text());
        }
        Step(2); // the loading scene's unload
        return shown;
    }

    engine::Handle<engine::Label> percent;
    engine::Handle<engine::Label> status;
};

} // namespace

TEST_F(LoaderTest, WithMainInTheBuildTheBarRunsToFiftyThenAHundred)
{
    AddScenes(true);
    StartLoading();
    EXPECT_FALSE(Loader::isReady);
    const auto shown = RunLoading();
    EXPECT_TRUE(Loader::isReady);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "0%");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "50%"), shown.end());
    EXPECT_EQ(shown.back(), "100%");
    EXPECT_NE(Runtime().Scenes().GetSceneByName("Main"), nullptr);
    EXPECT_NE(Runtime().Scenes().GetSceneByName("Globe"), nullptr);
    EXPECT_EQ(Runtime().Scenes().GetSceneByName("Loading"), nullptr) << "the loading scene unloads itself";
}

TEST_F(LoaderTest, WithoutMainInTheBuildTheBundleTakesTheFirstHalf)
{
    AddScenes(false);
    StartLoading();
    const auto shown = RunLoading();
    EXPECT_TRUE(Loader::isReady);
    for (const char* expected : {"0%", "50%", "75%", "100%"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << expected;
    const engine::Scene* main = Runtime().Scenes().GetSceneByName("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->FindRoot("MainFromBundle"), nullptr);
}

TEST_F(LoaderTest, ScenesAlreadyLoadedShowNoPercentage)
{
    AddScenes(true);
    Runtime().Scenes().LoadScene("Main");
    Runtime().Scenes().LoadScene("Globe");
    StartLoading();
    const auto shown = RunLoading();
    EXPECT_TRUE(Loader::isReady);
    EXPECT_EQ(shown, std::vector<std::string> {"-"});
    EXPECT_EQ(Runtime().Scenes().GetSceneByName("Loading"), nullptr);
}

TEST_F(LoaderTest, TwoListenersTurnTheLoadersOwnOff)
{
    engine::Log::Capture capture;
    AddScenes(true);
    StartLoading();
    RunLoading();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Message, "Turning off listener"));
}

TEST_F(LoaderTest, AFailedBundleStillTriesMainByName)
{
    // No bundle file where the loader looks, but "Main" is known from a bundle loaded before.
    UseLoadingContent(true);
    Runtime().Scenes().LoadBundleAsync((Fixture() / "scenes/other.json").string());
    Step();
    AddScenes(false);

    engine::Log::Capture capture;
    StartLoading();
    RunLoading(1000);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "could not be loaded"));
    EXPECT_TRUE(Loader::isReady);
    const engine::Scene* main = Runtime().Scenes().GetSceneByName("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->FindRoot("MainFromAnotherBundle"), nullptr);
}

TEST_F(LoaderTest, NoWayToLoadMainKeepsTheErrorOnScreen)
{
    UseLoadingContent(false);
    Runtime().Scenes().AddContentSceneToBuild("Loading", "scenes/Loading");

    engine::Log::Capture capture;
    StartLoading();
    RunLoading(1000);
    EXPECT_FALSE(Loader::isReady);
    EXPECT_EQ(status->Text(), "ERROR: Failed to load main bundle");
    EXPECT_NE(Runtime().Scenes().GetSceneByName("Loading"), nullptr) << "the loading screen stays";
}

TEST_F(LoaderTest, AMainSceneFileThatIsMissingKeepsTheErrorOnScreen)
{
    UseLoadingContent(true);
    AddScenes(true);

    engine::Log::Capture capture;
    StartLoading();
    RunLoading(1000);
    EXPECT_FALSE(Loader::isReady);
    EXPECT_EQ(status->Text(), "ERROR: Failed to load main scene");
    EXPECT_NE(Runtime().Scenes().GetSceneByName("Loading"), nullptr) << "the loading screen stays";
    EXPECT_EQ(Runtime().Scenes().GetSceneByName("Globe"), nullptr) << "no globe turns without the interface";
    EXPECT_GE(capture.Count(engine::LogLevel::Error), 1);
}
