#include "globe/AnimUI.h"

#include "engine/render/TextMesh.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Widget.h"

namespace game {

void AnimUI::ReadFields(engine::FieldReader& fields)
{
    fields.Read("applyProgress", applyProgress);
    fields.Read("progress", progress);
    fields.Read("applyAlpha", applyAlpha);
    fields.Read("alpha", alpha);
}

void AnimUI::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("applyProgress", applyProgress);
    fields.Write("progress", progress);
    fields.Write("applyAlpha", applyAlpha);
    fields.Write("alpha", alpha);
}

void AnimUI::Tick()
{
    if (applyAlpha) {
        if (engine::Widget* widget = GetComponent<engine::Widget>())
            widget->SetAlpha(alpha);
        if (engine::TextMesh* text = GetComponent<engine::TextMesh>()) {
            engine::Rgba colour = text->Color();
            colour.a = alpha;
            text->SetColor(colour);
        }
    }
    if (applyProgress)
        if (engine::ProgressBar* bar = GetComponent<engine::ProgressBar>())
            bar->SetValue(progress);
}

} // namespace game
