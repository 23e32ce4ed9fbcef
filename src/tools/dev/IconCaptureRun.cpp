/*
 * Watches the icon rigs and quits the application when all are done, when there is none, or when
 * time runs out.
 */
#include "tools/dev/IconCaptureRun.h"

#include "tools/dev/MoveRigCam.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Device.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>

namespace game {

void IconCaptureRun::Tick()
{
    const auto rigs = engine::Runtime::Get().FindObjectsOfType<MoveRigCam>();
    // Must come before the check below: all_of is true for an empty list and would quit without an
    // error.
    if (rigs.empty()) {
        engine::Log::Error("The icon capture scene has no icon rig (MoveRigCam); nothing captured");
        return Quit();
    }
    if (std::all_of(rigs.begin(), rigs.end(), [](const MoveRigCam* rig) { return rig->Done(); }))
        return Quit();
    size_t steps = 0;
    for (const MoveRigCam* rig : rigs)
        steps = std::max(steps, rig->spawnLocations.size());
    // The rig with the most locations sets the limit: rigs of 40 and 10 allow 40 steps, not 50.
    const float limit = MoveRigCam::StartWait + MoveRigCam::StepWait * float(steps) + SpareSeconds;
    if (engine::Time::time > limit) {
        engine::Log::Error("The icon capture did not finish in " + std::to_string(int(limit)) + " s");
        Quit();
    }
}

void IconCaptureRun::Quit()
{
    engine::Device::RequestQuit();
    engine::SceneObject::Destroy(Object());
}

} // namespace game
