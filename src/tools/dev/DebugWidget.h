#pragma once

#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace game {

// One control of the cheat panel, drawn on the debug overlay since the widget toolkit has no drop-down
// list. Its object's name tells the panel's handlers which control it is; it is drawn while its object
// is active.
class DebugWidget : public engine::Component {
public:
    enum class Kind { Button, Toggle, List };
    // The panel's handler the control calls.
    enum class Handler { OnClick, CloseMenu, OnToggle, OnDropDown, OnDropDownContinent };

    Kind kind = Kind::Button;
    Handler handler = Handler::OnClick;
    bool interactable = true;
    // A toggle's state.
    bool on = false;
    // A list's entries and the one chosen last.
    std::vector<std::string> options;
    std::string value;

    const std::string& Name() const;
    void Clear();
    void Add(std::string option) { options.push_back(std::move(option)); }

    void ReadFields(engine::FieldReader& fields) override;
};

} // namespace game
