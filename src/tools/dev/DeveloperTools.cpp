/*
 * Sets up the two kinds of developer run. Both register the tool components and make their content
 * scene known before it is loaded. Start leaves the loading to a DeveloperSceneLoader in a small
 * scene of its own, which waits for "Main"; StartIconCapture loads at once and adds an
 * IconCaptureRun to end the run.
 */
#include "tools/dev/DeveloperTools.h"

#include "tools/dev/AdServicesTest.h"
#include "tools/dev/AdTestPanel.h"
#include "tools/dev/DebugWidget.h"
#include "tools/dev/DeveloperSceneLoader.h"
#include "tools/dev/Page_Debug.h"
#include "tools/dev/SoakRun.h"
#include "tools/dev/CheckAtlasUsage.h"
#include "tools/dev/DependencyGraphPanel.h"
#include "tools/dev/DumpTexture.h"
#include "tools/dev/FileUploader.h"
#include "tools/dev/IconCaptureRun.h"
#include "tools/dev/MoveRigCam.h"
#include "tools/dev/SpriteButton.h"

#include "tools/autoplay/AutoPlay.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace game {

// The strings are the type names that content uses. DeveloperSceneLoader and IconCaptureRun are
// not listed because the code below adds them directly.
void DeveloperTools::RegisterComponents()
{
    engine::ComponentRegistry::Register<CheckAtlasUsage>("CheckAtlasUsage");
    engine::ComponentRegistry::Register<DependencyGraphPanel>("DependencyGraphPanel");
    engine::ComponentRegistry::Register<DumpTexture>("DumpTexture");
    engine::ComponentRegistry::Register<FileUploader>("FileUploader");
    engine::ComponentRegistry::Register<MoveRigCam>("MoveRigCam");
    engine::ComponentRegistry::Register<SpriteButton>("SpriteButton");
    engine::ComponentRegistry::Register<AutoPlay>("AutoPlay");
    engine::ComponentRegistry::Register<SoakRun>("SoakRun");
    engine::ComponentRegistry::Register<Page_Debug>("Page_Debug");
    engine::ComponentRegistry::Register<DebugWidget>("DebugWidget");
    engine::ComponentRegistry::Register<AdTestPanel>("AdTestPanel");
    engine::ComponentRegistry::Register<AdServicesTest>("AdServicesTest");
}

void DeveloperTools::Start(engine::SceneManager& scenes, DeveloperRun run)
{
    // Stored before any tool is created, so that one reading Current() finds this run's values.
    current = run;
    RegisterComponents();
    scenes.AddContentSceneToBuild("Developer", "scenes/dev/Developer");
    engine::Scene& start = scenes.CreateScene("DeveloperStart");
    engine::SceneObject::Create("DeveloperSceneLoader", nullptr, &start).AddComponent<DeveloperSceneLoader>();
}

void DeveloperTools::StartIconCapture(engine::SceneManager& scenes)
{
    RegisterComponents();
    scenes.AddContentSceneToBuild("IconCapture", "scenes/dev/IconCapture");
    // If the load fails, the active scene stays as it was and the run object is still made;
    // finding no rig, it logs an error and quits.
    if (engine::Scene* capture = scenes.LoadScene("IconCapture"))
        scenes.SetActiveScene(*capture);
    engine::Scene& run = scenes.CreateScene("IconCaptureRun");
    engine::SceneObject::Create("IconCaptureRun", nullptr, &run).AddComponent<IconCaptureRun>();
}

} // namespace game
