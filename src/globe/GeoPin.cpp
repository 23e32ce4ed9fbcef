/*
 * Projects places to UI-scaled screen points, puts interface nodes at such points and measures how
 * far a place is turned from the camera.
 */
#include "globe/GeoPin.h"

#include "globe/GlobeInteraction.h"

#include "world/GeoPos.h"

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRoot.h"

namespace game {

namespace {

engine::Vec3 Unit(engine::Vec3 v)
{
    const float length = engine::math::Length(v);
    return length > 0 ? v / length : engine::Vec3(0);
}

} // namespace

engine::Vec3 GeoPin::UiScaledScreenPos(const GeoPos& place)
{
    const engine::Vec3 pixels = place.GetScreenPos();
    const float scale = engine::UiRoot::UnitsPerPixel();
    // The depth passes through unscaled.
    return engine::Vec3(pixels.x * scale, pixels.y * scale, pixels.z);
}

void GeoPin::PlaceAt(engine::Node& node, engine::Vec3 uiScaled)
{
    const engine::UiRoot* ui = engine::UiRoot::Main();
    if (!ui)
        return;
    const float scale = engine::UiRoot::UnitsPerPixel();
    // Takes out the scale that UiScaledScreenPos put in: at 0.5 units per pixel, pixel 300 travels
    // as 150 and is 300 again here.
    node.SetPosition(ui->ScreenToWorld(engine::Vec2(uiScaled.x, uiScaled.y) / scale));
}

float GeoPin::Facing(const GeoPos& place)
{
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return 0;
    const engine::Vec3 w = place.GetWorldPos();
    const engine::SceneObject* globe = GlobeInteraction::instance ? GlobeInteraction::instance->PivotGlobe() : nullptr;
    // Without a pivot the globe's centre is taken to be the origin.
    const engine::Vec3 g = globe ? globe->GetNode().Position() : engine::Vec3(0);
    // Both directions have unit length, so the result runs from -1, seen straight on, to 1.
    return engine::math::Dot(Unit(w - g), Unit(w - camera->GetNode().Position()));
}

} // namespace game
