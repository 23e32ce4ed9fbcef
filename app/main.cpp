#include "RunHost.h"

#include "characters/CharacterComponents.h"
#include "core/CoreComponents.h"
#include "core/CoreHooks.h"
#include "engine/EngineSystems.h"
#include "engine/scene/ContentWriter.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "globe/GlobeComponents.h"
#include "progression/ProgressionComponents.h"
#include "quiz/QuizComponents.h"
#include "missions/MissionComponents.h"
#include "services/ServicesComponents.h"
#include "tools/dev/DeveloperTools.h"
#include "world/WorldComponents.h"

#include <cstdlib>

namespace {

// The loading scene comes first and is the active one; it loads the other two.
void StartGame(engine::SceneManager& scenes)
{
    scenes.AddContentSceneToBuild("Loading", "scenes/Loading");
    scenes.AddContentSceneToBuild("Main", "scenes/Main");
    scenes.AddContentSceneToBuild("Globe", "scenes/Globe");
    if (engine::Scene* loading = scenes.LoadScene("Loading"))
        scenes.SetActiveScene(*loading);
}

} // namespace

int main(int argc, char** argv)
{
    return app::RunHost(argc, argv, [](engine::Runtime& runtime, const engine::HostOptions& options) {
        engine::EngineSystems::Install();
        game::RegisterCoreComponents();
        game::RegisterWorldComponents();
        game::RegisterGlobeComponents();
        game::RegisterCharacterComponents();
        game::RegisterQuizComponents();
        game::RegisterMissionComponents();
        game::RegisterProgressionComponents();
        game::RegisterServicesComponents();
        // The tools exist only when asked for: the cheat panel can erase the save and grant currencies.
        if (options.developer) {
            // Their asset tools write what they make (the item icons) into the content folder.
            engine::ContentWriter::Allow(true);
            // tools/content/capture_item_icons names the content folder whose item icons a run draws.
            if (const char* content = std::getenv("ICON_CAPTURE_CONTENT"); content && *content) {
                engine::Resources::SetContentRoot(content);
                game::DeveloperTools::StartIconCapture(runtime.Scenes());
                return;
            }
            game::DeveloperTools::Start(runtime.Scenes(), {options.autoplay, options.autoplaySpeed});
        }
        game::CoreHooks::LogEmpty();
        StartGame(runtime.Scenes());
    });
}
