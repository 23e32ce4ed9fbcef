/*
 * Moves its object along a line from a recorded start toward a counter in the interface, while an
 * animation clip sets the amounts through SetAnimatedFloat. As long as progress is 0, Tick records
 * the object's position as the start; once it is not, the position is computed afresh each tick
 * from that start.
 */
#include "characters/MoneyLerp.h"

#include "characters/Pickup.h"

#include "core/Utils.h"

#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"

namespace game {

namespace {

using engine::Vec3;
namespace math = engine::math;
using Target = MoneyLerp::ProgressTarget;

const std::initializer_list<std::pair<std::string_view, Target>> TargetNames {
    {"MONEY", Target::MONEY}, {"STAR", Target::STAR}, {"CAMERAFRONT", Target::CAMERAFRONT}};

Vec3 CameraForward()
{
    const engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->GetNode().Forward() : Vec3(0, 0, 1);
}

} // namespace

Vec3 MoneyLerp::ConvertUiPivotToWorldPos(const engine::Node* ui_pivot)
{
    return ui_pivot ? Utils::GetWorldPosOfUiPivot(*ui_pivot) : Vec3(0);
}

bool MoneyLerp::SetAnimatedFloat(std::string_view property, float value)
{
    if (property == "progress")
        progress = value;
    else if (property == "sideways")
        sideways = value;
    else if (property == "rotation")
        rotation = value;
    else
        return false;
    return true;
}

void MoneyLerp::ReadFields(engine::FieldReader& fields)
{
    fields.Read("progress", progress);
    fields.Read("sideways", sideways);
    fields.Read("rotation", rotation);
    fields.ReadEnum("progressTarget", progressTarget, TargetNames);
}

void MoneyLerp::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("progress", progress);
    fields.Write("sideways", sideways);
    fields.Write("rotation", rotation);
    fields.WriteEnum("progressTarget", progressTarget, TargetNames);
}

void MoneyLerp::Tick()
{
    engine::Node& node = GetNode();
    // The start is taken just while progress is exactly 0, so at least one tick has to pass at 0
    // before a clip raises it; otherwise the flight begins from the previous start.
    if (progress == 0) {
        origPoint = node.Position();
        return;
    }
    const Vec3 coinsPoint = ConvertUiPivotToWorldPos(Pickup::CounterNode(StatusBarHooks::UIElement::COINS));
    const Vec3 starsPoint = ConvertUiPivotToWorldPos(Pickup::CounterNode(StatusBarHooks::UIElement::STARS));
    // The camera-front target has no point of its own: it runs toward the world origin.
    const Vec3 target = progressTarget == Target::MONEY ? coinsPoint
        : progressTarget == Target::STAR                ? starsPoint
                                                        : Vec3(0);
    // Perpendicular to both the view and the way to the coin counter, whichever target is set.
    const Vec3 sideAxis = math::Normalized(math::Cross(math::Normalized(coinsPoint - origPoint), CameraForward()));
    // At progress 0.5 with sideways 0.2 the object is halfway along and 0.2 to the side; at 1 with
    // sideways 0 it is on the target.
    node.SetPosition(math::Lerp(origPoint, target, progress) + sideAxis * sideways);
    node.SetRotation(math::AngleAxis(rotation, Vec3(0, 1, 0)));
}

} // namespace game
