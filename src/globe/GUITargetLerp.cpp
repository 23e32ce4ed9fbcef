#include "globe/GUITargetLerp.h"

#include "core/Utils.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

void GUITargetLerp::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("uiTargetPivot", uiTargetPivot);
    fields.Read("progress", progress);
}

void GUITargetLerp::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("uiTargetPivot", uiTargetPivot);
    fields.Write("progress", progress);
}

// The start is kept in UI screen units, the same units as the target, so progress 1 lands on it.
void GUITargetLerp::Tick()
{
    if (progress == 0) {
        origPoint = Utils::GetUiPositionOfUiPivot(GetNode());
        return;
    }
    const engine::SceneObject* target = uiTargetPivot.Get();
    if (!target)
        return;
    const engine::Vec3 goal = Utils::GetUiPositionOfUiPivot(target->GetNode());
    Utils::SetUiPositionOfUiPivot(GetNode(), origPoint + (goal - origPoint) * progress);
}

} // namespace game
