/*
 * Starts the shipped game without a display, with or without the developer tools, and checks that
 * the tools exist only in a developer run and work on the game's real scenes. StartGame does the
 * set-up for each test: it clears the statics, registers the components, starts the tools if
 * asked, loads the game and steps until the title page is up. The tests then reach the panel, the
 * bot and the menu through their static instances, which is why the statics are cleared before and
 * after a run.
 */
#include "ShippedGame.h"
#include "TestRuntime.h"

#include "tools/autoplay/AutoPlay.h"
#include "tools/dev/DeveloperTools.h"
#include "tools/dev/FileUploader.h"
#include "tools/dev/Page_Debug.h"

#include "missions/DependencyGraph.h"

#include "world/City.h"
#include "world/CityController.h"

#include "core/GameState_Reset.h"
#include "core/Utils.h"

#include "engine/platform/FileSystem.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

namespace {

// The shipped game started headless to its title page, as the host starts it with or without
// --developer.
class DeveloperRunTest : public TestRuntime {
protected:
    // The runtime goes first, so its scenes and components are gone before the statics they may
    // use are reset. The bot and the developer tools have resets of their own.
    ~DeveloperRunTest() override
    {
        runtime.reset();
        ResetGameStatics();
        game::AutoPlay::Reset();
        game::DeveloperTools::Reset();
    }

    void StartGame(bool developer)
    {
        // Statics last as long as the process, so a run must not begin with what an earlier test
        // left in them.
        ResetGameStatics();
        RegisterGameComponents();
        // The tools are started before the game is loaded, although their scene comes in after the
        // main one.
        if (developer)
            game::DeveloperTools::Start(Runtime().Scenes(), {});
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
        // Waits for both conditions, the loader being ready and the title page showing, for at
        // most 600 steps.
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
    // Looks the components up by name in the registry; the lines after the loop check that no
    // scene or instance exists either.
    for (const char* tool : {"AutoPlay", "SoakRun", "Page_Debug", "DebugWidget", "AdTestPanel", "AdServicesTest"})
        EXPECT_FALSE(engine::ComponentRegistry::Has(tool)) << tool;
    EXPECT_EQ(game::Page_Debug::instance, nullptr);
    EXPECT_EQ(Runtime().Scenes().GetSceneByName("Developer"), nullptr);
    EXPECT_EQ(game::AutoPlay::instance, nullptr);
}

TEST_F(DeveloperRunTest, ADeveloperRunLoadsTheDeveloperSceneAfterMainWithoutAWarning)
{
    // Made before the start, so that warnings logged while the scenes load are seen as well.
    const engine::Log::Capture log;
    StartGame(true);
    const engine::Scene* developer = Runtime().Scenes().GetSceneByName("Developer");
    ASSERT_NE(developer, nullptr);
    EXPECT_TRUE(developer->IsLoaded());
    ASSERT_NE(game::AutoPlay::instance, nullptr);
    EXPECT_EQ(game::AutoPlay::instance->preferredMoney, 600);
    // The bot is present but not playing; a developer run does not switch it on.
    EXPECT_FALSE(game::GameSettings::autoPlay);
    for (const auto& line : log.Lines())
        EXPECT_NE(line.level, engine::LogLevel::Warning) << line.text;
}

TEST_F(DeveloperRunTest, TheTutorialsMenuButtonOnlyWarnsWithoutTheCheatPanel)
{
    StartGame(false);
    const engine::Log::Capture log;
    // With no panel in a plain run, the call has nothing to open and leaves a warning in the log.
    game::Page_Tutorial::OnMenu();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "only in developer runs"));
}

// The panel finds the status bar in "Main", and the tutorial's menu button opens it over the title
// page.
TEST_F(DeveloperRunTest, TheCheatPanelOpensFromTheTutorialsMenuButtonAndHidesTheStatusBar)
{
    StartGame(true);
    game::Page_Debug* panel = game::Page_Debug::instance;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(game::Menu::HasPage(game::Menu::State::Debug));
    const engine::Log::Capture log;
    game::Page_Tutorial::OnMenu();
    EXPECT_TRUE(panel->IsMenuOpen());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "only in developer runs"));
    const engine::SceneObject* bar = game::Page_GameState::instance ? &game::Page_GameState::instance->Object() : nullptr;
    ASSERT_NE(bar, nullptr);
    // The search starts at the root of the tree that holds the menu, so the button is found
    // wherever it sits in that tree.
    const auto* menuButton = game::Utils::Find<engine::Widget>(*game::Menu::instance->GetNode().Root(), "BTN_MENU");
    ASSERT_NE(menuButton, nullptr);
    // One toggle works in two ways: the status bar is deactivated, while the menu button stays
    // active and is only faded, to 0.01. Turning it off has to undo both.
    panel->OnToggle("Toggle_DisableUI", true);
    EXPECT_FALSE(bar->ActiveSelf());
    EXPECT_FLOAT_EQ(menuButton->Alpha(), 0.01f) << "the board's menu button, nearly invisible";
    panel->OnToggle("Toggle_DisableUI", false);
    EXPECT_TRUE(bar->ActiveSelf());
    EXPECT_FLOAT_EQ(menuButton->Alpha(), 1.0f);
    // Every city's name shares the menu's material, so the toggle fades them all and brings them back.
    const std::shared_ptr<engine::Material> names = game::Menu::instance->CityTextMaterial();
    ASSERT_NE(names, nullptr);
    // Without a city the loop below would pass without checking anything.
    ASSERT_FALSE(game::CityController::listCities.empty());
    for (const game::City* city : game::CityController::listCities) {
        const auto* label = game::Utils::Find<engine::TextMesh>(city->GetNode(), "LABEL");
        ASSERT_NE(label, nullptr) << city->Object().Name();
        // Compares pointers, so the label must use the same material object and not an equal copy.
        // That is why changing the alpha of one material reaches all the names.
        EXPECT_EQ(label->SharedMaterial(), names) << city->Object().Name();
    }
    panel->OnToggle("Toggle_DisableCityNames", true);
    EXPECT_EQ(names->Color().a, 0.0f);
    panel->OnToggle("Toggle_DisableCityNames", false);
    EXPECT_EQ(names->Color().a, 1.0f);
    // Covers everything since the capture was made, from the menu button to the last toggle.
    for (const auto& line : log.Lines())
        EXPECT_NE(line.level, engine::LogLevel::Warning) << line.text;
}

// A quick save of a game past the tutorial comes back through the game's entry; the panel's own steps
// after the load run only then.
TEST_F(DeveloperRunTest, AQuickSaveLoadsBackThroughTheGamesEntry)
{
    StartGame(true);
    game::Page_Debug* panel = game::Page_Debug::instance;
    ASSERT_NE(panel, nullptr);
    game::GameState_Reset::ResetGameState(0);
    game::GameState::acquiredTags.push_back("USA1");
    game::GameState::SetMoney(321);
    const engine::Log::Capture log;
    panel->OnClick("Btn_QuickSave");
    EXPECT_TRUE(log.Contains("Game quick-saved"));
    // Overwrites the 321 just saved, so finding 321 again after the load shows that it came from
    // the file.
    game::GameState::SetMoney(5);
    panel->OnClick("Btn_QuickLoad");
    EXPECT_TRUE(log.Contains("Game quick-loaded"));
    EXPECT_EQ(game::GameState::GetMoney(), 321);
    // A load that works moves the menu on to this state.
    EXPECT_EQ(game::Menu::GetState(), game::Menu::State::SpinningTheGlobe);
}

// Deleting the save game starts a new one in the first slot and returns to the title page.
TEST_F(DeveloperRunTest, DeletingTheSaveGameStartsANewGameOnTheTitlePage)
{
    StartGame(true);
    game::Page_Debug* panel = game::Page_Debug::instance;
    ASSERT_NE(panel, nullptr);
    game::GameState_Reset::ResetGameState(0);
    // A value that marks the old game: after the deletion the money in memory must differ from it
    // too.
    game::GameState::SetMoney(4321);
    game::GameState::SaveGameState();
    const auto save = engine::FileSystem::DataPath(game::GameState::ProfileFileName(0));
    // The file has to exist first, or its absence at the end would prove nothing.
    ASSERT_TRUE(engine::FileSystem::Exists(save));
    panel->OpenMenu();
    panel->OnClick("Btn_DeleteSavegame");
    EXPECT_FALSE(engine::FileSystem::Exists(save));
    EXPECT_NE(game::GameState::GetMoney(), 4321);
    EXPECT_EQ(game::Menu::GetState(), game::Menu::State::FrontPage);
    EXPECT_FALSE(panel->IsMenuOpen());
}

TEST_F(DeveloperRunTest, TheDeveloperSceneHoldsTheGraphViewerAndAnUploaderWithoutAnAddress)
{
    StartGame(true);
    const game::DependencyGraph* viewer = game::DependencyGraph::instance;
    ASSERT_NE(viewer, nullptr);
    // Goes through the addresses of four references that the scene file fills in; each must lead
    // to an object once the scene is loaded.
    for (const auto* ref : {&viewer->pivotNodeOrig, &viewer->pivotRoot, &viewer->imgLineOrig, &viewer->pivotLineRoot})
        EXPECT_NE(ref->Get(), nullptr);
    const engine::SceneObject* box = viewer->pivotNodeOrig.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->ActiveSelf()) << "a template, never shown itself";
    // The template is inactive, so the searches pass true to look inside it all the same.
    EXPECT_NE(box->GetComponentInChildren<engine::Label>(true), nullptr);
    EXPECT_NE(box->GetComponentInChildren<engine::UiTexture>(true), nullptr);
    for (const char* picture : {"texTravelIcon", "texTagIcon", "ui/graph_line"})
        EXPECT_NE(engine::Texture::Find(picture), nullptr) << picture;

    const engine::Scene* developer = Runtime().Scenes().GetSceneByName("Developer");
    ASSERT_NE(developer, nullptr);
    const game::FileUploader* uploader = nullptr;
    // The uploader may sit under any root of the scene, so each root is searched, inactive objects
    // included.
    for (const engine::SceneObject* root : developer->Roots())
        if (const auto* found = root->GetComponentInChildren<game::FileUploader>(true))
            uploader = found;
    ASSERT_NE(uploader, nullptr);
    // With an empty address an upload ends in a warning and sends nothing, so the scene as shipped
    // contacts no server through it.
    EXPECT_TRUE(uploader->uploadAddress.empty()) << "no address in the repository";
}
