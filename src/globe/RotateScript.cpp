/*
 * Tracks button 0 in a flag that press and release events switch, and turns the node while it is
 * set.
 */
#include "globe/RotateScript.h"

#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"

namespace game {

void RotateScript::Tick()
{
    if (engine::Input::GetMouseButtonDown(0))
        rotate = true;
    // Tested after the press, so a click within one frame leaves the flag false.
    if (engine::Input::GetMouseButtonUp(0))
        rotate = false;
    if (rotate)
        GetNode().Rotate(engine::Vec3(0, engine::Time::deltaTime, 0));
}

} // namespace game
