/*
 * Adds a steady turn each tick and, on top of it, a drag turn worked out from how far the pointer
 * moved since the last tick.
 */
#include "globe/Rotate.h"

#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"

namespace game {

void Rotate::ReadFields(engine::FieldReader& fields) { fields.Read("multiplier", multiplier); }

void Rotate::WriteFields(engine::FieldWriter& fields) const { fields.Write("multiplier", multiplier); }

// Without this the first tick would measure movement from (0, 0).
void Rotate::OnBegin() { lastMouse = engine::Input::MousePosition(); }

void Rotate::Tick()
{
    const engine::Vec2 mouse = engine::Input::MousePosition();
    const engine::Vec2 axes = (mouse - lastMouse) * AxisPerPixel;
    // Updated with the button up as well, so a press does not apply movement made before it.
    lastMouse = mouse;
    engine::Node& node = GetNode();
    node.Rotate(engine::Vec3(0, engine::Time::deltaTime, 0));
    if (engine::Input::GetMouseButton(0))
        node.Rotate(engine::Vec3(axes.y * multiplier, -axes.x * multiplier, 0), true);
}

} // namespace game
