/*
 * Reads three speeds, writes them back under the same keys, and applies them together as one
 * rotation each tick.
 */
#include "globe/RotateSimple.h"

#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"

namespace game {

void RotateSimple::ReadFields(engine::FieldReader& fields)
{
    fields.Read("rotateSpeedX", rotateSpeedX);
    fields.Read("rotateSpeedY", rotateSpeedY);
    fields.Read("rotateSpeedZ", rotateSpeedZ);
}

void RotateSimple::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("rotateSpeedX", rotateSpeedX);
    fields.Write("rotateSpeedY", rotateSpeedY);
    fields.Write("rotateSpeedZ", rotateSpeedZ);
}

void RotateSimple::Tick()
{
    // Scaling by delta time keeps the speed independent of frame rate: 10 over a 0.02 s frame
    // turns 0.2 degrees.
    GetNode().Rotate(engine::Vec3(rotateSpeedX, rotateSpeedY, rotateSpeedZ) * engine::Time::deltaTime);
}

} // namespace game
