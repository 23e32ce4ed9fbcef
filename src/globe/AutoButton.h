#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiCallbackList.h"
#include "engine/ui/UiPointerHandler.h"

#include <string>
#include <string_view>

namespace engine {
class Animation;
class FieldReader;
class FieldWriter;
}

namespace game {

// Animates an interface button and decides whether a press was a click: short enough and still
// enough. It sits beside the engine's Button, whose onClick is the button's action; this component
// plays the clips and sounds and runs the unavailable callbacks.
class AutoButton : public engine::Component, public engine::UiPointerHandler {
public:
    engine::Handle<engine::Animation> anim; // the clip player; the button's own when unset
    std::string animOff, animOpen, animIdle, animClose, animPress, animRelease, animReleaseClick, animClick;
    std::string animOpenUnavailable, animIdleUnavailable, animPressUnavailable, animReleaseUnavailable;
    std::string sndOpen, sndClick, sndClickUnavailable;
    engine::UiCallbackList onClickButUnavailable;
    bool isAvailable = true;
    bool allowSizeAnim = false;
    float width = 0;
    float height = 0;
    float popupDelay = 0;
    float clickTime = 0.4f;
    float clickRadius = 0.01f; // of the screen's diagonal
    float clickTimer = 0;
    bool isDown = false;
    float timeSinceEnable = 0;
    bool click_ok = false;

    static AutoButton* CurrentButtonDown() { return currentButtonDown.Get(); }
    // A button is held, so the press must not also tap the globe.
    static bool IsMouseBusy() { return CurrentButtonDown() != nullptr; }

    void Open();
    void Close();
    void BreakClick() { click_ok = false; }
    bool IsClickValid() const;

    void OnPointerPress(bool down, const Pointer& pointer) override;
    void OnPointerClick(const Pointer& pointer) override;

    void ReadFields(engine::FieldReader& f) override;
    void WriteFields(engine::FieldWriter& f) const override;

    static void Reset() { currentButtonDown = {}; }

protected:
    void OnShown() override;
    void Tick() override;
    void OnHidden() override;

private:
    engine::Animation* Player() const;
    // An empty name never counts as playing.
    bool Playing(std::string_view clip) const;
    bool PlayingAnyOf(std::initializer_list<const std::string*> clips) const;
    void Play(const std::string& clip) const;
    void PlayQueued(const std::string& clip) const;
    const std::string& Variant(const std::string& normal, const std::string& unavailable) const
    {
        return isAvailable ? normal : unavailable;
    }
    void Press();
    void Release();

    static inline engine::Handle<AutoButton> currentButtonDown;
};

} // namespace game
