/*
 * Lays a flat sprite between two screen points by centring the node between them, turning it about
 * z and sizing the sprite.
 */
#include "globe/LineSprite.h"

#include "core/Utils.h"

#include "engine/platform/Device.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiRoot.h"

#include <cmath>

namespace game {

void LineSprite::SetEndpoints(engine::Vec2 screenPos1, engine::Vec2 screenPos2, float lineThickness)
{
    engine::Node& node = GetNode();
    if (const engine::UiRoot* ui = engine::UiRoot::Main()) {
        engine::Vec3 middle = ui->ScreenToWorld((screenPos1 + screenPos2) * 0.5f);
        middle.z = 0;
        node.SetPosition(middle);
    }
    const engine::Vec2 span = screenPos2 - screenPos1;
    const float angle = engine::math::Degrees(std::atan2(span.y, span.x));
    node.SetRotation(engine::math::AngleAxis(angle, engine::Vec3(0, 0, 1)));
    node.SetLocalScale(engine::Vec3(1));
    const float screenHeight = engine::Device::ScreenSize().y;
    // Pixels become UI units by the ratio of the two heights: a span half as long as the screen is
    // high gets half of UiScreenHeight. A height of 0 would divide by zero.
    if (auto* sprite = GetComponent<engine::Sprite>(); sprite && screenHeight > 0)
        sprite->SetSize({engine::math::Length(span) * Utils::UiScreenHeight / screenHeight, lineThickness});
}

} // namespace game
