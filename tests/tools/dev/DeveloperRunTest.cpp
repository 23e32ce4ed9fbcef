#include "ShippedGame.h"
#include "TestRuntime.h"

#include "tools/autoplay/AutoPlay.h"
#include "tools/dev/DeveloperTools.h"
#include "tools/dev/FileUploader.h"

#include "missions/DependencyGraph.h"

#include "engine/render/Texture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"

#include <gtest/gtest.h>

namespace {

// The shipped game started headless to its title page, as the host starts it with or without
// --developer.
class DeveloperRunTest : public TestRuntime {
protected:
    ~DeveloperRunTest() override
    {
        runtime.reset();
        ResetGameStatics();
        game::AutoPlay::Reset();
        game::DeveloperTools::Reset();
    }

    void StartGame(bool developer)
    {
        ResetGameStatics();
        RegisterGameComponents();
        if (developer)
            game::DeveloperTools::Start(Runtime().Scenes(), {});
        ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
        for (int frame = 0; frame < 600 && !(game::Loader::isReady && game::Menu::IsState(game::Menu::State::FrontPage));
             ++frame)
            Step();
        Step(2);
    }
};

} // namespace

TEST_F(DeveloperRunTest, APlainRunHasNoToolComponent)
{
    StartGame(false);
    EXPECT_FALSE(engine::ComponentRegistry::Has("AutoPlay"));
    EXPECT_EQ(Runtime().Scenes().GetSceneByName("Developer"), nullptr);
    EXPECT_EQ(game::AutoPlay::instance, nullptr);
}

TEST_F(DeveloperRunTest, ADeveloperRunLoadsTheDeveloperSceneAfterMainWithoutAWarning)
{
    const engine::Log::Capture log;
    StartGame(true);
    const engine::Scene* developer = Runtime().Scenes().GetSceneByName("Developer");
    ASSERT_NE(developer, nullptr);
    EXPECT_TRUE(developer->IsLoaded());
    ASSERT_NE(game::AutoPlay::instance, nullptr);
    EXPECT_EQ(game::AutoPlay::instance->preferredMoney, 600);
    EXPECT_FALSE(game::GameSettings::autoPlay);
    for (const auto& line : log.Lines())
        EXPECT_NE(line.level, engine::LogLevel::Warning) << line.text;
}

TEST_F(DeveloperRunTest, TheTutorialsMenuButtonOnlyWarnsWithoutTheCheatPanel)
{
    StartGame(false);
    const engine::Log::Capture log;
    game::Page_Tutorial::OnMenu();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "only in developer runs"));
}

TEST_F(DeveloperRunTest, TheDeveloperSceneHoldsTheGraphViewerAndAnUploaderWithoutAnAddress)
{
    StartGame(true);
    const game::DependencyGraph* viewer = game::DependencyGraph::instance;
    ASSERT_NE(viewer, nullptr);
    for (const auto* ref : {&viewer->pivotNodeOrig, &viewer->pivotRoot, &viewer->imgLineOrig, &viewer->pivotLineRoot})
        EXPECT_NE(ref->Get(), nullptr);
    const engine::SceneObject* box = viewer->pivotNodeOrig.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->ActiveSelf()) << "a template, never shown itself";
    EXPECT_NE(box->GetComponentInChildren<engine::Label>(true), nullptr);
    EXPECT_NE(box->GetComponentInChildren<engine::UiTexture>(true), nullptr);
    for (const char* picture : {"texTravelIcon", "texTagIcon", "ui/graph_line"})
        EXPECT_NE(engine::Texture::Find(picture), nullptr) << picture;

    const engine::Scene* developer = Runtime().Scenes().GetSceneByName("Developer");
    ASSERT_NE(developer, nullptr);
    const game::FileUploader* uploader = nullptr;
    for (const engine::SceneObject* root : developer->Roots())
        if (const auto* found = root->GetComponentInChildren<game::FileUploader>(true))
            uploader = found;
    ASSERT_NE(uploader, nullptr);
    EXPECT_TRUE(uploader->uploadAddress.empty()) << "no address in the repository";
}
