/*
 * Works out a node's world position each frame by pulling it from its default place toward a row
 * of targets, one after the other. OnShown clears the weights and stores the starting point, clips
 * then change weights and orbit values through SetAnimatedFloat, and LateTick turns them into a
 * position. Each blend starts from the result of the one before, so the order of the targets
 * decides which one wins.
 */
#include "globe/MultiLerp.h"

#include "world/AvatarHooks.h"

#include "core/Hook.h"
#include "core/StatusBarHooks.h"
#include "core/Utils.h"

#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRoot.h"

#include <cmath>
#include <utility>

namespace game {

namespace {

using engine::Vec3;
using Element = StatusBarHooks::UIElement;

// Without an interface root the point is (1, 1, 1); with a root but no status bar or node it is
// the zero vector.
Vec3 HudPoint(Element element)
{
    if (!engine::UiRoot::Main())
        return Vec3(1, 1, 1);
    StatusBarHooks* bar = Hook<StatusBarHooks>::Get();
    return MultiLerp::ConvertUiPivotToWorldPos(bar ? bar->GetUINode(element) : nullptr);
}

// Circles the y axis: angle 0 gives (distance, height, 0) and a quarter turn gives (0, height,
// distance).
Vec3 Orbit(float angle, float distance, float height)
{
    return Vec3(std::cos(angle) * distance, height, std::sin(angle) * distance);
}

Vec3 Toward(Vec3 from, Vec3 to, float weight) { return engine::math::Lerp(from, to, engine::math::Clamp01(weight)); }

} // namespace

Vec3 MultiLerp::ConvertUiPivotToWorldPos(const engine::Node* uiPivot)
{
    return uiPivot ? Utils::GetWorldPosOfUiPivot(*uiPivot) : Vec3(0);
}

// Looks the name up in a table of member pointers. A name outside the table changes nothing and
// returns false, so a new animated field needs a row here.
bool MultiLerp::SetAnimatedFloat(std::string_view property, float value)
{
    static constexpr std::pair<std::string_view, float MultiLerp::*> Animated[] = {
        {"progressToMoney", &MultiLerp::progressToMoney},
        {"progressToStars", &MultiLerp::progressToStars},
        {"progressToGems", &MultiLerp::progressToGems},
        {"progressToItems", &MultiLerp::progressToItems},
        {"progressToCamFront", &MultiLerp::progressToCamFront},
        {"progressToPlayer", &MultiLerp::progressToPlayer},
        {"progressToPivot", &MultiLerp::progressToPivot},
        {"progressToOrigPoint", &MultiLerp::progressToOrigPoint},
        {"rotAroundPlayer", &MultiLerp::rotAroundPlayer},
        {"distAroundPlayer", &MultiLerp::distAroundPlayer},
        {"heightAroundPlayer", &MultiLerp::heightAroundPlayer},
        {"rotAroundPivot", &MultiLerp::rotAroundPivot},
        {"distAroundPivot", &MultiLerp::distAroundPivot},
        {"heightAbovePivot", &MultiLerp::heightAbovePivot},
    };
    for (const auto& [name, field] : Animated)
        if (name == property) {
            this->*field = value;
            return true;
        }
    return false;
}

// The weights and origPoint are not read, because OnShown sets them.
void MultiLerp::ReadFields(engine::FieldReader& fields)
{
    fields.Read("rotAroundPlayer", rotAroundPlayer);
    fields.Read("distAroundPlayer", distAroundPlayer);
    fields.Read("heightAroundPlayer", heightAroundPlayer);
    fields.Read("rotAroundPivot", rotAroundPivot);
    fields.Read("distAroundPivot", distAroundPivot);
    fields.Read("heightAbovePivot", heightAbovePivot);
    fields.Read("defaultLocalPos", defaultLocalPos);
    fields.Read("camFrontLocalPos", camFrontLocalPos);
    fields.Ref("targetPivot", targetPivot);
}

void MultiLerp::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("rotAroundPlayer", rotAroundPlayer);
    fields.Write("distAroundPlayer", distAroundPlayer);
    fields.Write("heightAroundPlayer", heightAroundPlayer);
    fields.Write("rotAroundPivot", rotAroundPivot);
    fields.Write("distAroundPivot", distAroundPivot);
    fields.Write("heightAbovePivot", heightAbovePivot);
    fields.Write("defaultLocalPos", defaultLocalPos);
    fields.Write("camFrontLocalPos", camFrontLocalPos);
    fields.Ref("targetPivot", targetPivot);
}

void MultiLerp::OnShown()
{
    progressToMoney = progressToStars = progressToGems = progressToItems = 0;
    progressToCamFront = progressToPlayer = progressToPivot = progressToOrigPoint = 0;
    origPoint = GetNode().Position();
}

// The offset is in the player's local space and so turns with the player; with no player it is
// used as a world point.
Vec3 MultiLerp::PlayerPoint() const
{
    const Vec3 offset = Orbit(rotAroundPlayer, distAroundPlayer, heightAroundPlayer);
    AvatarHooks* avatar = Hook<AvatarHooks>::Get();
    const engine::Node* player = avatar ? avatar->Player() : nullptr;
    return player ? player->TransformPoint(offset) : offset;
}

Vec3 MultiLerp::PivotPoint() const
{
    const Vec3 offset = Orbit(rotAroundPivot, distAroundPivot, heightAbovePivot);
    const engine::SceneObject* pivot = targetPivot.Get();
    if (!pivot)
        return offset;
    // Only the pivot's position and rotation are applied, so its scale does not change the orbit's
    // size.
    return pivot->GetNode().Position() + pivot->GetNode().Rotation() * offset;
}

void MultiLerp::LateTick()
{
    const engine::Camera* camera = engine::Camera::Main();
    const Vec3 camFront = camera ? camera->GetNode().TransformPoint(camFrontLocalPos) : Vec3(1, 1, 1);
    const engine::Node* parent = GetNode().Parent();
    Vec3 p = parent ? parent->TransformPoint(defaultLocalPos) : defaultLocalPos;
    p = Toward(p, origPoint, progressToOrigPoint);
    // With p at x = 0, a counter at x = 10 and weight 0.5, p moves to 5; a next target at x = 20
    // with weight 0.5 then takes it to 12.5.
    p = Toward(p, HudPoint(Element::COINS), progressToMoney);
    p = Toward(p, HudPoint(Element::STARS), progressToStars);
    p = Toward(p, HudPoint(Element::GEMS), progressToGems);
    // Not clamped, unlike Toward, so a clip can overshoot: a weight of 1.1 goes a tenth of the way
    // past the trunk. The pivot blend below works the same way.
    p = engine::math::LerpUnclamped(p, HudPoint(Element::TRUNK), progressToItems);
    p = Toward(p, camFront, progressToCamFront);
    p = engine::math::LerpUnclamped(p, PivotPoint(), progressToPivot);
    // Comes last, so a weight of 1 puts the object at the player whatever the other weights are.
    p = Toward(p, PlayerPoint(), progressToPlayer);
    GetNode().SetPosition(p);
}

} // namespace game
