/*
 * Keeps the state of one debug control and reads its starting values from the scene.
 */
#include "tools/dev/DebugWidget.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

namespace game {

const std::string& DebugWidget::Name() const { return Object().Name(); }

// Drops the choice along with the entries, so no value from the old list remains.
void DebugWidget::Clear()
{
    options.clear();
    value.clear();
}

void DebugWidget::ReadFields(engine::FieldReader& fields)
{
    fields.ReadEnum("kind", kind, {{"Button", Kind::Button}, {"Toggle", Kind::Toggle}, {"List", Kind::List}});
    // Each kind calls its own handler unless the scene names another.
    handler = kind == Kind::Toggle ? Handler::OnToggle : kind == Kind::List ? Handler::OnDropDown : Handler::OnClick;
    // Read after kind, which sets the default: a List with no handler named keeps OnDropDown.
    fields.ReadEnum("handler", handler,
        {{"OnClick", Handler::OnClick}, {"CloseMenu", Handler::CloseMenu}, {"OnToggle", Handler::OnToggle},
            {"OnDropDown", Handler::OnDropDown}, {"OnDropDownContinent", Handler::OnDropDownContinent}});
    fields.Read("interactable", interactable);
    fields.Read("on", on);
    fields.Read("options", options);
}

} // namespace game
