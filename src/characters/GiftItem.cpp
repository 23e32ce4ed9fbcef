/*
 * Moves a gift icon across the interface and books its amount on arrival. Explode tweens it
 * outward. FlyToPurse then runs a sequence that steers it to its counter over half a second and
 * ends in FinalizeTransfer, which credits the player and removes the icon, so nothing may use the
 * icon after that.
 */
#include "characters/GiftItem.h"

#include "characters/Pickup.h"

#include "core/GameState.h"
#include "core/Utils.h"

#include "engine/animation/Tweens.h"
#include "engine/base/Easing.h"
#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

using engine::Vec3;
namespace math = engine::math;
using T = Gift::Type;

// The icon shrinks to half its size over its last 400 UI units.
constexpr float ShrinkDistance = 400;

StatusBarHooks::UIElement CounterOf(T type)
{
    using UI = StatusBarHooks::UIElement;
    // Any type other than gems and tokens flies to the coin counter, including those
    // FinalizeTransfer books nothing for.
    return type == T::GEMS ? UI::GEMS : type == T::TOKENS ? UI::TOKENS : UI::COINS;
}

} // namespace

void GiftItem::Explode(Vec3 target_pos, float delay)
{
    engine::Tweens::MoveLocal(Object(), target_pos, ExplodeSeconds).SetEase(engine::Ease::OutExpo).SetDelay(delay);
}

void GiftItem::FlyToPurse() { StartSequence(Seq_FlyToPurse()); }

Vec3 GiftItem::GetTargetPos() const
{
    const engine::Node* node = Pickup::CounterNode(CounterOf(type));
    return node ? Utils::GetUiPositionOfUiPivot(*node) : Vec3(0);
}

void GiftItem::FinalizeTransfer()
{
    switch (type) {
    case T::GEMS:
        Pickup::Sound("SND_TOKEN_INCREASE");
        GameState::AddGems(amount);
        break;
    case T::TOKENS:
        Pickup::Sound("SND_TOKEN_INCREASE");
        GameState::SetNumTokens(GameState::GetNumTokens() + amount);
        break;
    case T::GOLDCOINS:
        Pickup::Sound("SND_COIN_CASH");
        GameState::AddMoney(amount);
        break;
    // Other types add nothing here, but the icon is still removed below.
    default:
        break;
    }
    Object().SetActive(false);
    Component::Destroy(*this);
}

void GiftItem::ReadFields(engine::FieldReader& fields)
{
    fields.ReadEnum("giftType", type, Gift::TypeNames);
    fields.Read("amount", amount);
    fields.Read("direction", direction);
}

void GiftItem::WriteFields(engine::FieldWriter& fields) const
{
    fields.WriteEnum("giftType", type, Gift::TypeNames);
    fields.Write("amount", amount);
    fields.Write("direction", direction);
}

engine::Sequence GiftItem::Seq_FlyToPurse()
{
    float elapsed = 0;
    const Vec3 start = Utils::GetUiPositionOfUiPivot(GetNode());
    // Each frame scales from this stored value, so the shrinking does not build up on itself.
    const Vec3 startScale = GetNode().LocalScale();
    while (true) {
        co_await engine::wait::EndOfFrame {};
        // Read again each frame, so the icon still lands if the counter moves during the flight.
        const Vec3 target = GetTargetPos();
        elapsed += engine::Time::deltaTime;
        const float t = elapsed / FlightSeconds;
        // The amount is booked on the first frame past the full flight time. The sequence returns
        // at once, because FinalizeTransfer destroys this component.
        if (t > 1) {
            FinalizeTransfer();
            co_return;
        }
        const Vec3 position = math::Lerp(start, target, math::Clamp01(t));
        Utils::SetUiPositionOfUiPivot(GetNode(), position);
        const float d = math::Distance(position, target);
        // From 400 units away or more the factor is 1. At 100 units it is 1 - 0.5 * 0.75 = 0.625,
        // and at the target 0.5.
        const float factor = 1 + (0.5f - 1) * math::Clamp01((ShrinkDistance - d) / ShrinkDistance);
        GetNode().SetLocalScale(startScale * factor);
    }
}

} // namespace game
