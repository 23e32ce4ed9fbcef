#include "globe/Zoom.h"

#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace game {

void Zoom::ReadFields(engine::FieldReader& fields)
{
    fields.Read("sensitivityDistance", sensitivityDistance);
    fields.Read("damping", damping);
    fields.Read("min", min);
    fields.Read("max", max);
    fields.Read("zdistance", zdistance);
}

void Zoom::OnBegin() { distance = GetNode().LocalPosition().z; }

void Zoom::Tick()
{
    distance = std::clamp(distance - engine::Input::MouseScrollDelta() * sensitivityDistance, min, max);
    const float pull = engine::math::Clamp01(damping * engine::Time::deltaTime);
    zdistance.z = engine::math::Lerp(GetNode().LocalPosition().z, distance, pull);
    GetNode().SetLocalPosition(zdistance);
}

} // namespace game
