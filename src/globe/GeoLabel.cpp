/*
 * Lays out a label beside its place on the globe after each tick. The place, raised by
 * GetElevated(1), is projected to UI-scaled units, the text is shifted sideways from it, and the
 * frame and a bar back to the unraised place follow from the shifted point. GeoPin does the
 * projecting and placing.
 */
#include "globe/GeoLabel.h"

#include "globe/GeoPin.h"

#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec3;

void GeoLabel::ReadFields(engine::FieldReader& fields)
{
    fields.Read("gps", gps);
    fields.Read("altitude", altitude);
    fields.Read("rotate_billboard_to_surface", rotate_billboard_to_surface);
    fields.Read("scale_billboard_to_surface", scale_billboard_to_surface);
    fields.Read("disable_on_backside", disable_on_backside);
}

void GeoLabel::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("gps", gps);
    fields.Write("altitude", altitude);
    fields.Write("rotate_billboard_to_surface", rotate_billboard_to_surface);
    fields.Write("scale_billboard_to_surface", scale_billboard_to_surface);
    fields.Write("disable_on_backside", disable_on_backside);
}

// The text is parsed once, so later changes to gps or altitude do not move the label.
void GeoLabel::OnBegin() { geo_pos = GeoPos::Parse(gps).GetElevated(altitude); }

void GeoLabel::LateTick()
{
    const GeoPos place = geo_pos.GetElevated(1);
    const Vec3 l = GeoPin::UiScaledScreenPos(place);
    const float d = GeoPin::Facing(place);
    engine::Label* label = GetComponent<engine::Label>();
    const engine::Camera* camera = engine::Camera::Main();
    if (!label || !camera)
        return;
    const Vec3 outward = engine::math::Normalized(place.GetWorldPos());
    // In camera space x tells how far the place is turned to the side and y how far up or down;
    // both are near 0 in the middle of the globe.
    const Vec3 m = engine::math::Normalized(camera->GetNode().InverseTransformDirection(outward));
    const engine::Vec2 printed = label->PrintedSize();
    // The shift grows to half the text width at a sideways turn of 0.25 and stays there. With text
    // 80 wide, a turn of 0.1 gives 40 * 0.4 = 16, and -0.1 gives -16.
    float s = engine::math::Lerp(0.0f, printed.x / 2, engine::math::Clamp01(std::abs(4 * m.x)));
    s = m.x < 0 ? -s : (m.x > 0 ? s : 0);
    if (m.y != 0)
        s /= std::max(1.0f, 5 * std::abs(m.y));
    const Vec3 u = l + Vec3(s, 0, 0);
    GeoPin::PlaceAt(GetNode(), u);

    if (engine::Node* frame = GetNode().Find("FRAME")) {
        if (auto* sprite = frame->Object().GetComponent<engine::Sprite>())
            sprite->SetSize({std::floor(printed.x + 32), std::floor(printed.y + 8)});
        DrawArrow(u);
    }
    if (d > 0 && disable_on_backside)
        label->SetColor({1, 1, 1, 1 - GeoPin::FadeOnBackside(d)});
}

// A bar from the label down to its place at its own altitude.
void GeoLabel::DrawArrow(Vec3 labelPos) const
{
    engine::Node* arrow = GetNode().Find("ARROW_CITY");
    if (!arrow)
        return;
    const Vec3 p = GeoPin::UiScaledScreenPos(geo_pos);
    // Points from the label to the place; a place straight below gives -90 degrees.
    const float angle = engine::math::Degrees(std::atan2(p.y - labelPos.y, p.x - labelPos.x));
    arrow->SetLocalRotation(engine::math::AngleAxis(angle, Vec3(0, 0, 1)));
    const float length = engine::math::Length(engine::Vec2(labelPos) - engine::Vec2(p));
    if (auto* sprite = arrow->Object().GetComponent<engine::Sprite>())
        sprite->SetSize({std::floor(length), 16});
    // The bar is as long as the gap and sits at its midpoint, so it spans both ends.
    GeoPin::PlaceAt(*arrow, (labelPos + p) * 0.5f);
}

} // namespace game
