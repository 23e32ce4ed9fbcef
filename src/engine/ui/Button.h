#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiCallbackList.h"
#include "engine/ui/UiPointerHandler.h"
#include "engine/ui/Widget.h"

#include <array>
#include <string>

namespace engine {

// A clickable widget: the pointer events of its object's widget drive its state, which tints its
// target widget (the widget on its own object unless set) and may swap the target's sprite; a click
// runs onClick. The state colours replace the target's red, green and blue and leave its alpha.
class Button : public Component, public UiPointerHandler {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    UiCallbackList onClick;

    // The button whose click callbacks are running now; null at any other time.
    static Button* Current();
    static void Reset();

    bool IsEnabled() const { return isEnabled; }
    void SetIsEnabled(bool value);
    State GetState() const { return state; }

    Widget* Target() const;
    void SetTarget(Widget* widget);
    Rgba StateColor(State s) const { return colors[size_t(s)]; }
    void SetStateColor(State s, Rgba color);
    // The target sprite's name in a state; empty keeps the sprite the target has.
    void SetStateSprite(State s, std::string spriteName);

    // Runs the click callbacks as a click on the button would; nothing while not enabled.
    void Click();

    void OnPointerPress(bool down, const Pointer& pointer) override;
    void OnPointerClick(const Pointer& pointer) override;
    void OnPointerHover(bool over) override;

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    void OnCreate() override;
    void OnHidden() override;

private:
    void SetState(State value);
    void Apply();

    Handle<Widget> target;
    std::array<Rgba, 4> colors {Rgba {1, 1, 1, 1}, Rgba {0.88f, 0.78f, 0.59f, 1}, Rgba {0.72f, 0.64f, 0.48f, 1},
        Rgba {0.5f, 0.5f, 0.5f, 1}};
    std::array<std::string, 4> sprites;
    bool normalColorSet = false;
    bool isEnabled = true;
    bool hovered = false;
    bool pressed = false;
    State state = State::Normal;
};

} // namespace engine
