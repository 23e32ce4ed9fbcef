#include "engine/ui/Button.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

Button* current = nullptr;

} // namespace

Button* Button::Current() { return current; }

void Button::Reset() { current = nullptr; }

void Button::SetIsEnabled(bool value)
{
    isEnabled = value;
    SetState(!isEnabled ? State::Disabled : pressed ? State::Pressed : hovered ? State::Hover : State::Normal);
}

Widget* Button::Target() const
{
    if (Widget* widget = target.Get())
        return widget;
    return Object().GetComponent<Widget>();
}

void Button::SetTarget(Widget* widget)
{
    target = Handle<Widget>(widget);
    Apply();
}

void Button::SetStateColor(State s, Rgba color)
{
    colors[size_t(s)] = color;
    if (s == State::Normal)
        normalColorSet = true;
    Apply();
}

void Button::SetStateSprite(State s, std::string spriteName)
{
    sprites[size_t(s)] = std::move(spriteName);
    Apply();
}

void Button::Click()
{
    if (!isEnabled)
        return;
    // A callback may click another button; the outer one is current again afterwards.
    Button* const outer = current;
    current = this;
    onClick.Invoke();
    current = outer;
}

void Button::OnPointerPress(bool down, const Pointer&)
{
    pressed = down;
    if (isEnabled)
        SetState(down ? State::Pressed : hovered ? State::Hover : State::Normal);
}

void Button::OnPointerClick(const Pointer&) { Click(); }

void Button::OnPointerHover(bool over)
{
    hovered = over;
    if (isEnabled && !pressed)
        SetState(over ? State::Hover : State::Normal);
}

void Button::OnCreate()
{
    // Unless the content says otherwise, the normal look is the target's own.
    if (Widget* widget = Target()) {
        if (!normalColorSet) {
            const Rgba own = widget->Color();
            colors[size_t(State::Normal)] = {own.r, own.g, own.b, 1};
        }
        if (auto* sprite = dynamic_cast<Sprite*>(widget); sprite && sprites[size_t(State::Normal)].empty())
            sprites[size_t(State::Normal)] = sprite->SpriteName();
    }
    SetState(isEnabled ? State::Normal : State::Disabled);
    Apply();
}

void Button::OnHidden()
{
    hovered = false;
    pressed = false;
    SetState(isEnabled ? State::Normal : State::Disabled);
}

void Button::SetState(State value)
{
    if (state == value)
        return;
    state = value;
    Apply();
}

void Button::Apply()
{
    Widget* widget = Target();
    if (!widget)
        return;
    const Rgba tint = colors[size_t(state)];
    widget->SetColor({tint.r, tint.g, tint.b, widget->Alpha()});
    const std::string& spriteName = sprites[size_t(state)];
    if (auto* sprite = dynamic_cast<Sprite*>(widget); sprite && !spriteName.empty() && spriteName != sprite->SpriteName())
        sprite->SetSprite(spriteName);
}

namespace {

constexpr std::array<const char*, 4> StateNames {"normal", "hover", "pressed", "disabled"};

} // namespace

void Button::ReadFields(FieldReader& f)
{
    f.Ref("target", target);
    const auto& names = StateNames;
    for (size_t i = 0; i < names.size(); ++i) {
        f.Read(std::string(names[i]) + "Color", colors[i]);
        f.Read(std::string(names[i]) + "Sprite", sprites[i]);
    }
    normalColorSet = f.Has("normalColor");
    f.Read("isEnabled", isEnabled);
    onClick.Read(f, "onClick");
}

// An unset normal colour stays unset: the copy keeps taking its target's own.
void Button::WriteFields(FieldWriter& f) const
{
    f.Ref("target", target);
    for (size_t i = 0; i < StateNames.size(); ++i) {
        if (i > 0 || normalColorSet)
            f.Write(std::string(StateNames[i]) + "Color", colors[i]);
        if (!sprites[i].empty())
            f.Write(std::string(StateNames[i]) + "Sprite", sprites[i]);
    }
    f.Write("isEnabled", isEnabled);
    onClick.Write(f, "onClick");
}

} // namespace engine
