/*
 * Keeps a picture over its place on the globe. The late tick parses the coordinate text again if
 * it changed, projects the place, moves the node there and sets the picture's opacity from the way
 * the place faces. last_gps records which text geo_pos came from.
 */
#include "globe/GeoSprite.h"

#include "globe/GeoPin.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTexture.h"

namespace game {

void GeoSprite::ReadFields(engine::FieldReader& fields)
{
    fields.Read("gps", gps);
    fields.Read("altitude", altitude);
    fields.Read("rotate_billboard_to_surface", rotate_billboard_to_surface);
    fields.Read("scale_billboard_to_surface", scale_billboard_to_surface);
    fields.Read("disable_on_backside", disable_on_backside);
}

void GeoSprite::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("gps", gps);
    fields.Write("altitude", altitude);
    fields.Write("rotate_billboard_to_surface", rotate_billboard_to_surface);
    fields.Write("scale_billboard_to_surface", scale_billboard_to_surface);
    fields.Write("disable_on_backside", disable_on_backside);
}

void GeoSprite::OnBegin()
{
    geo_pos = GeoPos::Parse(gps).GetElevated(altitude);
    last_gps = gps;
}

void GeoSprite::SetGeoPos(const GeoPos& pos)
{
    geo_pos = pos;
    // Setting last_gps as well stops the next late tick from replacing pos with one parsed back
    // from its text.
    gps = last_gps = pos.ToString();
    altitude = pos.altitude;
    engine::Log::Message(gps);
}

void GeoSprite::SetImage(std::shared_ptr<engine::Texture> texture) const
{
    // Noted before the texture is moved away below, since both sizes depend on it.
    const bool shown = texture != nullptr;
    if (texture)
        texture->SetWrap(engine::Texture::WrapMode::Clamp);
    if (auto* picture = GetComponent<engine::UiTexture>()) {
        picture->SetTexture(std::move(texture));
        picture->SetSize(shown ? engine::Vec2(128, 128) : engine::Vec2(108, 108));
    }
    if (auto* frame = Object().GetComponentInChildren<engine::Sprite>())
        frame->SetSize(shown ? engine::Vec2(152, 152) : engine::Vec2(128, 128));
}

void GeoSprite::LateTick()
{
    // Only a new text triggers this; a changed altitude waits until the text changes too.
    if (gps != last_gps) {
        geo_pos = GeoPos::Parse(gps).GetElevated(altitude);
        last_gps = gps;
    }
    engine::Vec3 at = GeoPin::UiScaledScreenPos(geo_pos);
    GeoPin::PlaceAt(GetNode(), at);
    engine::Vec3 world = GetNode().Position();
    // Keeps the interface position but flattens the depth to 0.
    GetNode().SetPosition({world.x, world.y, 0});

    is_visible = true;
    engine::UiTexture* picture = GetComponent<engine::UiTexture>();
    // Without disable_on_backside this stays 0, so the picture remains visible and opaque.
    const float d = disable_on_backside ? GeoPin::Facing(geo_pos) : 0;
    if (d > 0) {
        // The flag drops as soon as the place faces away, while the picture fades gradually: a
        // facing of 0.1 gives opacity 0.5, and 0.2 gives none.
        is_visible = false;
        if (picture)
            picture->SetAlpha(1 - GeoPin::FadeOnBackside(d));
    } else if (picture) {
        // Undoes the fade once the place has turned back.
        picture->SetAlpha(1);
    }
}

} // namespace game
