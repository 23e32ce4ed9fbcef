#include "engine/ui/Canvas.h"

#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiRoot.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::SetReferenceResolution(Vec2 value)
{
    referenceResolution = value;
    Apply();
}

void Canvas::SetMatch(float value)
{
    match = std::clamp(value, 0.0f, 1.0f);
    Apply();
}

float Canvas::ScaleFactor() const
{
    const Vec2 screen = Device::ScreenSize();
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x == 0 || referenceResolution.y == 0)
        return 1;
    const float byWidth = std::log2(screen.x / std::abs(referenceResolution.x));
    const float byHeight = std::log2(screen.y / std::abs(referenceResolution.y));
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

Camera* Canvas::GetCamera() const { return camera.Get(); }

void Canvas::SetCamera(Camera* value) { camera = Handle<Camera>(value); }

void Canvas::Tick()
{
    if (Device::ScreenSize() != lastScreen)
        Apply();
}

void Canvas::Layout()
{
    lastScreen = Device::ScreenSize();
    const float scale = ScaleFactor();
    // The node carries the scale, so everything below is in canvas units.
    const float uiPerUnit = scale * UiRoot::UnitsPerPixel();
    GetNode().SetLocalScale({uiPerUnit, uiPerUnit, 1});
    Place({0, 0}, lastScreen / scale);
}

void Canvas::ReadFields(FieldReader& f)
{
    Component::ReadFields(f);
    f.Read("referenceResolution", referenceResolution);
    if (f.Read("match", match))
        match = std::clamp(match, 0.0f, 1.0f);
}

void Canvas::WriteFields(FieldWriter& f) const
{
    Component::WriteFields(f);
    f.Write("referenceResolution", referenceResolution);
    f.Write("match", match);
}

} // namespace engine
