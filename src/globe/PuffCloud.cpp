/*
 * Runs one puff as two sequences side by side: one steps the local scale through four phases, the
 * other moves the node and slows it. They share scaleDone, which the scale sequence clears when it
 * begins and sets after the last phase. That flag ends the drift loop and is what IsActive
 * reports. Velocity has to be set before DoPuff, because the drift takes its copy at the start.
 */
#include "globe/PuffCloud.h"

#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

void PuffCloud::DoPuff()
{
    // The scale goes first because it clears scaleDone; a drift that began while the flag was
    // still true would end at once.
    StartSequence(Sequence_Scale());
    StartSequence(Sequence_Drift());
}

engine::Sequence PuffCloud::Sequence_Phase(float from, float to, float duration)
{
    float t = 0;
    while (t < duration) {
        // t stays below duration, so the exact end size comes from the next phase's first step. A
        // duration of 0 skips the loop, and with it the division.
        GetNode().SetLocalScale(engine::Vec3(from + (to - from) * t / duration));
        t += engine::Time::deltaTime;
        co_await engine::wait::NextFrame {};
    }
}

engine::Sequence PuffCloud::Sequence_Scale()
{
    scaleDone = false;
    co_await Sequence_Phase(sizeA, sizeB, growTime);
    co_await Sequence_Phase(sizeB, sizeC, lifeTime);
    co_await Sequence_Phase(sizeC, sizeD, anticipateTime);
    co_await Sequence_Phase(sizeD, sizeE, disappearTime);
    scaleDone = true;
    Object().SetActive(false);
}

engine::Sequence PuffCloud::Sequence_Drift()
{
    // Drag works on a copy, so the velocity field keeps its starting value.
    engine::Vec3 v = velocity;
    while (!scaleDone) {
        const float dt = engine::Time::deltaTime;
        GetNode().SetPosition(GetNode().Position() + v * dt);
        // With drag 0.9, a frame of 0.02 s leaves 0.982 of the speed.
        v *= 1 - dt * drag;
        co_await engine::wait::NextFrame {};
    }
}

void PuffCloud::ReadFields(engine::FieldReader& fields)
{
    fields.Read("sizeA", sizeA);
    fields.Read("sizeB", sizeB);
    fields.Read("sizeC", sizeC);
    fields.Read("sizeD", sizeD);
    fields.Read("sizeE", sizeE);
    fields.Read("growTime", growTime);
    fields.Read("lifeTime", lifeTime);
    fields.Read("anticipateTime", anticipateTime);
    fields.Read("disappearTime", disappearTime);
    fields.Read("velocity", velocity);
    fields.Read("drag", drag);
}

void PuffCloud::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("sizeA", sizeA);
    fields.Write("sizeB", sizeB);
    fields.Write("sizeC", sizeC);
    fields.Write("sizeD", sizeD);
    fields.Write("sizeE", sizeE);
    fields.Write("growTime", growTime);
    fields.Write("lifeTime", lifeTime);
    fields.Write("anticipateTime", anticipateTime);
    fields.Write("disappearTime", disappearTime);
    fields.Write("velocity", velocity);
    fields.Write("drag", drag);
}

} // namespace game
