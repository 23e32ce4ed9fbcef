#include "globe/UISpriteColorWrapper.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/ui/Widget.h"

namespace game {

void UISpriteColorWrapper::ReadFields(engine::FieldReader& fields) { fields.Read("color", color); }

void UISpriteColorWrapper::WriteFields(engine::FieldWriter& fields) const { fields.Write("color", color); }

void UISpriteColorWrapper::OnCreate() { mWidget = engine::Handle<engine::Widget>(GetComponent<engine::Widget>()); }

void UISpriteColorWrapper::Tick()
{
    if (engine::Widget* widget = mWidget.Get())
        widget->SetColor(color);
}

} // namespace game
