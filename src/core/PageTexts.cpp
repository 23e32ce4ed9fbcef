#include "core/PageTexts.h"

#include "engine/platform/Localization.h"
#include "engine/scene/FieldReader.h"
#include "engine/ui/Label.h"

namespace game {

void PageTexts::Read(engine::FieldReader& fields)
{
    fields.Ref("textLabels", labels);
    fields.Read("textKeys", keys);
    if (labels.size() != keys.size())
        fields.Report("textKeys", "expected one key per label of textLabels");
}

void PageTexts::Apply() const
{
    for (std::size_t i = 0; i < labels.size() && i < keys.size(); ++i)
        if (engine::Label* label = labels[i].Get())
            label->SetText(engine::Localization::Get(keys[i]));
}

} // namespace game
