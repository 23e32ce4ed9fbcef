#include "globe/AutoAnimEvent.h"

#include "globe/PoofController.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

const std::initializer_list<std::pair<std::string_view, AutoAnimEvent::Mode>> ModeNames {
    {"POOF", AutoAnimEvent::Mode::POOF}};

} // namespace

void AutoAnimEvent::OnEvent()
{
    if (mode == Mode::POOF)
        PoofController::AddPoof(Object().GetNode().Position());
}

void AutoAnimEvent::ReadFields(engine::FieldReader& f) { f.ReadEnum("mode", mode, ModeNames); }

void AutoAnimEvent::WriteFields(engine::FieldWriter& f) const { f.WriteEnum("mode", mode, ModeNames); }

} // namespace game
