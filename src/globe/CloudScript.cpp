#include "globe/CloudScript.h"

#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"

namespace game {

void CloudScript::ReadFields(engine::FieldReader& fields) { fields.Read("speed", speed); }

void CloudScript::Tick() { GetNode().Rotate(engine::Vec3(0, speed * engine::Time::deltaTime, 0)); }

} // namespace game
