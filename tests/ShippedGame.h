/*
 * Starts the shipped game without a host and puts its static state back afterwards. The free
 * functions are the single stages: register the content types, load the first scene, reset the
 * statics. ShippedWorld strings them together for benchmarks, from an empty folder to the front
 * page, and reverses them in its destructor. Game and engine state is static and shared by the
 * whole process, so one world has to be gone before the next is made.
 */
#pragma once

#include "characters/CharacterComponents.h"

#include "characters/ItemController.h"
#include "characters/ItemTaskHooks.h"
#include "characters/MissionMarkupHooks.h"
#include "characters/MissionStateHooks.h"
#include "characters/NPC.h"
#include "characters/SpeechBubble.h"

#include "quiz/Mirovane.h"
#include "quiz/Page_MiniQuestion.h"
#include "quiz/Page_Postcard.h"
#include "quiz/Page_Round.h"
#include "quiz/Page_Rounds.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionSheet.h"
#include "quiz/QuizComponents.h"

#include "progression/Page_GameState.h"
#include "progression/Page_Inventory.h"
#include "progression/Page_LanguageDisclaimer.h"
#include "progression/Page_Profile.h"
#include "progression/Page_RegionUnlock.h"
#include "progression/Page_Tutorial.h"
#include "progression/ProgressionComponents.h"

#include "missions/ActionController.h"
#include "missions/CutScene_CompleteMission.h"
#include "missions/CutScene_StartMission.h"
#include "missions/DependencyNode.h"
#include "missions/Mission.h"
#include "missions/MissionComponents.h"
#include "missions/MissionController.h"
#include "missions/Page_CutScene.h"
#include "missions/StoryChainHooks.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "globe/AutoButton.h"
#include "globe/CameraController.h"
#include "globe/GlobeComponents.h"
#include "globe/GlobeInteraction.h"
#include "globe/InputController.h"
#include "globe/SoundManager.h"
#include "globe/ThemeController.h"

#include "world/CityController.h"
#include "world/ConnectionController.h"
#include "world/CountryController.h"
#include "world/GeoManager.h"
#include "world/GeoPos.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/Route.h"
#include "world/SightController.h"
#include "world/WalkerHooks.h"
#include "world/WonderController.h"
#include "world/WorldComponents.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/CoreComponents.h"
#include "core/CoreHooks.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/GameState_Load.h"
#include "core/GameState_Reset.h"
#include "core/GameState_Save.h"
#include "core/Hook.h"
#include "core/Loader.h"
#include "core/Menu.h"
#include "core/Page_DailyLogin.h"
#include "core/Page_FrontPage.h"
#include "core/Page_Migrate.h"
#include "core/Page_Pause.h"
#include "core/Page_Popup.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/EngineSystems.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Localization.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

#include "services/crosspromo/TolvoCrossPromo.h"
#include "services/AdController.h"
#include "services/Page_VideoAd.h"
#include "services/LocalNotifications.h"
#include "services/Page_RateTheGame.h"
#include "services/Page_Shop.h"
#include "services/ServicesComponents.h"
#include "services/SocialNetworkController.h"
#include "services/Tolvo.h"

#include "tools/globebuilder/GlobeBuilderComponents.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The game's content types, as the host registers them after the engine's.
inline void RegisterGameComponents()
{
    // Called before StartShippedGame, so that the game's types are already registered when the
    // first scene loads.
    game::RegisterCoreComponents();
    game::RegisterWorldComponents();
    game::RegisterGlobeComponents();
    game::RegisterCharacterComponents();
    game::RegisterQuizComponents();
    game::RegisterMissionComponents();
    game::RegisterProgressionComponents();
    game::RegisterServicesComponents();
    game::RegisterGlobeBuilderComponents();
}

// Missions a test makes for the characters it places, rather than the sheets' ones: each waits at its
// city with a task that is never met, so no arrival completes it.
class TestMissions {
public:
    // The sheets' chains stay off the globe, so the cast there is only the test's.
    static void StopStoryChains() { game::Hook<game::StoryChainHooks>::Reset(); }

    // The mission is owned here and handed out by reference. Each one sits behind its own pointer,
    // so earlier references stay valid when the vector grows, but none may be used after this
    // object is gone. The link is made on the mission's side: npc may be null, and its
    // currentMission is left for the caller to set.
    game::Mission& At(game::City& city, game::NPC* npc = nullptr)
    {
        auto& mission = *missions.emplace_back(std::make_unique<game::Mission>());
        // The size is read after the insertion, so numbering starts at 1: the first title is "Test
        // mission 1".
        mission.title = "Test mission " + std::to_string(missions.size());
        mission.pickupCity = &city;
        mission.npc = npc;
        mission.npcInfo = npc ? npc->info : nullptr;
        mission.tasks.push_back(std::make_unique<game::Task>());
        mission.tasks.back()->type = game::Task::Type::IMPOSSIBLE;
        return mission;
    }

private:
    std::vector<std::unique_ptr<game::Mission>> missions;
};

// The game's three scenes in the build, the loading scene loaded and active: the start the host makes.
inline bool StartShippedGame(engine::SceneManager& scenes)
{
    // The scenes are added to the build before the load below, which asks for one of them by name.
    scenes.AddContentSceneToBuild("Loading", "scenes/Loading");
    scenes.AddContentSceneToBuild("Main", "scenes/Main");
    scenes.AddContentSceneToBuild("Globe", "scenes/Globe");
    engine::Scene* loading = scenes.LoadScene("Loading");
    if (loading)
        scenes.SetActiveScene(*loading);
    // False means that the loading scene did not load; in that case no scene was made active
    // either.
    return loading != nullptr;
}

// Every static of the game's libraries back to a fresh run, for tests and benchmarks that start the
// shipped game (the engine's own statics are the test fixture's).
inline void ResetGameStatics()
{
    // Meant to run once the runtime is gone, as in ShippedWorld's destructor, because objects
    // still alive could go on using these statics. A game class that gains static state needs its
    // Reset in this list, or its values carry over from one test or benchmark to the next.
    game::CityController::Reset();
    game::ConnectionController::Reset();
    game::CountryController::Reset();
    game::RegionController::Reset();
    game::SightController::Reset();
    game::WonderController::Reset();
    game::ItemController::Reset();
    game::DependencyNode::Reset();
    game::MissionController::Reset();
    game::SuperMission::Reset();
    game::CutScene_CompleteMission::Reset();
    game::ActionController::Reset();
    game::Page_CutScene::Reset();
    game::CutScene_StartMission::Reset();
    game::SpeechBubble::Reset();
    game::QuestionSheet::Reset();
    game::QuestionController::Reset();
    game::Page_Postcard::Reset();
    game::Page_MiniQuestion::Reset();
    game::Mirovane::Reset();
    TXP::TolvoCrossPromo::Reset();
    game::Route::Reset();
    game::GeoPos::Reset();
    game::GeoManager::Reset();
    game::GameState::Reset();
    game::GameState_Save::Reset();
    game::GameState_Load::Reset();
    game::GameState_Reset::Reset();
    game::Menu::Reset();
    game::Loader::Reset();
    game::Page_DailyLogin::Reset();
    game::Page_Migrate::Reset();
    game::Page_FrontPage::Reset();
    game::Page_Pause::Reset();
    game::Page_Popup::Reset();
    game::Page_Round::Reset();
    game::Page_Rounds::Reset();
    game::Page_GameState::Reset();
    game::Page_Tutorial::Reset();
    game::Page_Profile::Reset();
    game::Page_LanguageDisclaimer::Reset();
    game::Page_RegionUnlock::Reset();

    game::Page_Inventory::Reset();
    game::GameSettings::Reset();
    game::CameraController::Reset();
    game::ThemeController::Reset();
    game::GlobeInteraction::Reset();
    game::InputController::Reset();
    game::AutoButton::Reset();
    game::SoundManager::Reset();
    game::Tolvo::Reset();
    game::SocialNetworkController::Reset();
    game::LocalNotifications::Reset();
    game::AdController::Reset();
    game::Page_VideoAd::Reset();
    game::Page_Shop::Reset();
    game::Page_RateTheGame::Reset();
    game::Analytics::Reset();
    game::AppState::Reset();
    game::Utils::Reset();
    game::CoreHooks::Reset();
}

// The engine's content caches and registries and every game static, for benchmarks, which run without
// the test fixture.
inline void ResetForNextRun()
{
    // Touches neither the data folder nor the log's quiet flag: ~ShippedWorld puts those back
    // itself, after this call.
    engine::EngineSystems::Reset();
    engine::ComponentRegistry::Reset();
    engine::Template::Reset();
    engine::Resources::Reset();
    engine::Layers::Reset();
    engine::Localization::Reset();
    engine::Time::Reset();
    ResetGameStatics();
}

// The shipped world for benchmarks: a private data folder, the game started headless to the title page,
// every region open and every line drawn (so each line measures distances in its own plane); everything
// reset when it goes.
class ShippedWorld {
public:
    // The process id keeps benchmarks running side by side apart: name "board" in process 4711
    // gives the folder "globetrail-board-4711". Two worlds with the same name in one process would
    // share a folder.
    explicit ShippedWorld(const std::string& name)
        : folder(std::filesystem::temp_directory_path() / ("globetrail-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        // Set before the game starts, so that its saves go to the private folder from the first
        // frame on.
        engine::FileSystem::SetDataFolder(folder);
        engine::Log::SetQuiet(true);
        engine::EngineSystems::Install();
        RegisterGameComponents();
        StartShippedGame(runtime->Scenes());
        // Steps until the loader is ready and the front page is up, both at once, for at most 600
        // frames, which is ten seconds of game time. Running out of frames is not reported; a
        // caller that depends on the front page can ask Menu for its state.
        for (int frame = 0; frame < 600 && !(game::Loader::isReady && game::Menu::IsState(game::Menu::State::FrontPage));
             ++frame)
            runtime->Step(1.0f / 60);
        // The flag is set directly on each region, past whatever the game asks of a player to open
        // one, and no frame is stepped between this and the snap of the connections.
        for (game::Region* region : game::RegionController::regions)
            region->unlocked = true;
        game::ConnectionController::SnapWebToTarget();
    }

    ~ShippedWorld()
    {
        // The reverse of the start: the runtime goes first, while the registries and game statics
        // its objects may use still hold their values, then the statics, then the folder on disk.
        runtime.reset();
        ResetForNextRun();
        std::filesystem::remove_all(folder);
        engine::FileSystem::Reset();
        engine::Log::SetQuiet(false);
    }

    // The destructor resets process-wide state and deletes the folder, which must happen once for
    // each world.
    ShippedWorld(const ShippedWorld&) = delete;
    ShippedWorld& operator=(const ShippedWorld&) = delete;

    void Step(int frames = 1)
    {
        // The step is fixed and does not follow real time, so a benchmark sees the same sequence
        // of frame times on a slow machine as on a fast one; 60 frames make one second.
        for (int i = 0; i < frames; ++i)
            runtime->Step(1.0f / 60);
    }
    engine::Runtime& Runtime() { return *runtime; }

private:
    const std::filesystem::path folder;
    // Made by its initialiser, before the constructor's body, which therefore can use it at once.
    // Held by pointer so that the destructor can drop it ahead of the resets.
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
};
