#include "engine/ui/FitWidth.h"

#include "engine/platform/Device.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiRoot.h"

#include <algorithm>

namespace engine {

float FitWidth::ScaleFor(float screenWidth) const
{
    if (!(width > 0))
        return 1;
    return std::clamp((screenWidth - 2 * margin) / width, 0.01f, 1.0f);
}

void FitWidth::Tick()
{
    if (Device::ScreenSize() != lastScreen)
        Apply();
}

void FitWidth::Apply()
{
    lastScreen = Device::ScreenSize();
    const float s = ScaleFor(UiRoot::ScreenSizeUi().x);
    GetNode().SetLocalScale({s, s, GetNode().LocalScale().z});
}

void FitWidth::ReadFields(FieldReader& fields)
{
    fields.Read("width", width);
    fields.Read("margin", margin);
}

void FitWidth::WriteFields(FieldWriter& fields) const
{
    fields.Write("width", width);
    fields.Write("margin", margin);
}

} // namespace engine
