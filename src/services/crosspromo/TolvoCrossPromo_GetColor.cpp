/*
 * Keeps a widget and a label in one colour of the library's scheme. OnBegin subscribes to the
 * library's colour changes and paints once, each later change repaints, and OnRemoved ends the
 * subscription. The colour is stored in the content by name, through one table used for both
 * reading and writing.
 */
#include "services/crosspromo/TolvoCrossPromo_GetColor.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

#include <array>
#include <string_view>
#include <utility>

namespace TXP {

namespace {

using ColorType = TolvoCrossPromo::ColorType;

constexpr std::array<std::pair<std::string_view, ColorType>, 4> ColorNames {{
    {"primary", ColorType::primary},
    {"secondary", ColorType::secondary},
    {"logo", ColorType::logo},
    {"text", ColorType::text},
}};

} // namespace

void TolvoCrossPromo_GetColor::OnBegin()
{
    if (TolvoCrossPromo* library = TolvoCrossPromo::Instance()) {
        // Remembers which library issued the subscription number, so that OnRemoved gives it back
        // to that same object and not to whatever Instance() returns by then.
        subscribedTo = engine::Handle<TolvoCrossPromo>(library);
        subscription = library->colorsChanged.Subscribe([this] { Repaint(); });
    }
    // The event reports only later changes, so the present colour has to be painted here.
    Repaint();
}

void TolvoCrossPromo_GetColor::OnRemoved()
{
    if (TolvoCrossPromo* library = subscribedTo.Get())
        library->colorsChanged.Unsubscribe(subscription);
}

void TolvoCrossPromo_GetColor::Repaint()
{
    const TolvoCrossPromo* library = TolvoCrossPromo::Instance();
    if (!library)
        return;
    const engine::Rgba colour = library->GetColor(colorType);
    if (engine::Widget* picture = image.Get())
        picture->SetColor(colour);
    if (engine::Label* text = label.Get())
        text->SetColor(colour);
}

void TolvoCrossPromo_GetColor::ReadFields(engine::FieldReader& f)
{
    Component::ReadFields(f);
    std::string name;
    if (f.Read("colorType", name)) {
        bool known = false;
        for (const auto& [entry, type] : ColorNames)
            if (entry == name) {
                colorType = type;
                known = true;
            }
        // An unknown name is reported and colorType keeps the value it had.
        if (!known)
            f.Report("colorType", "expected primary, secondary, logo or text");
    }
    f.Ref("image", image);
    f.Ref("label", label);
}

void TolvoCrossPromo_GetColor::WriteFields(engine::FieldWriter& f) const
{
    Component::WriteFields(f);
    for (const auto& [entry, type] : ColorNames)
        if (type == colorType)
            f.Write("colorType", std::string(entry));
    f.Ref("image", image);
    f.Ref("label", label);
}

} // namespace TXP
