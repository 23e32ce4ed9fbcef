/*
 * Walks the icon rig through its captures in a sequence started from OnBegin: wait, step one unit
 * along x, let the frame finish, then have the DumpTexture below the rig upload its picture. The
 * keyboard nudges and the sequence move the same node through Step, so a nudge during a run shifts
 * the pictures that follow. The finished flag is set at the end of the sequence, also when it
 * stopped early for lack of models.
 */
#include "tools/dev/MoveRigCam.h"

#include "tools/dev/DumpTexture.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace game {

void MoveRigCam::ReadFields(engine::FieldReader& fields) { fields.Ref("spawnLocations", spawnLocations); }

void MoveRigCam::OnBegin()
{
    engine::Log::Message("Starting " + std::to_string(engine::Time::time));
    StartSequence(WaitAndMoveCam(StepWait));
    engine::Log::Message("Before WaitAndPrint Finishes " + std::to_string(engine::Time::time));
}

void MoveRigCam::MoveCam()
{
    if (engine::Input::GetKeyUp(engine::Key::M))
        Step(1);
    if (engine::Input::GetKeyUp(engine::Key::N))
        Step(-1);
}

void MoveRigCam::Step(float dx)
{
    engine::Node& node = Object().GetNode();
    node.SetPosition(node.Position() + engine::Vec3(dx, 0, 0));
}

engine::Sequence MoveRigCam::WaitAndMoveCam(float waitTime)
{
    engine::Log::Message("Initializing");
    co_await engine::wait::Seconds {StartWait};
    // With 3 spawn locations the rig ends 3 units further along x, after waits of at least 2 + 3 *
    // 0.2 = 2.6 seconds.
    for (size_t n = 0; n < spawnLocations.size(); ++n) {
        co_await engine::wait::Seconds {waitTime};
        // Looked up after each wait: the camera may have gone meanwhile.
        DumpTexture* dump = Object().GetComponentInChildren<DumpTexture>(true);
        if (!dump || !dump->HasNext()) {
            engine::Log::Warning("The icon rig has " + std::to_string(spawnLocations.size()) +
                " spawn locations but only " + std::to_string(n) + " models to capture; it stops at the last");
            break;
        }
        Step(1);
        // Read once the camera has drawn the rig's new place, not the frame before the step.
        co_await engine::wait::EndOfFrame {};
        if ((dump = Object().GetComponentInChildren<DumpTexture>(true)))
            dump->UploadPNG();
        engine::Log::Message("Screenshot sequence begins!");
    }
    engine::Log::Message("Done rendering screenshots.");
    done = true;
}

} // namespace game
