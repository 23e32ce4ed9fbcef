#pragma once

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiPointerHandler.h"

namespace engine {
class Sprite;
}

namespace game {

// The looks of one answer button of the question card, driven by its clips' events: the marks for a
// right or wrong answer, a shake that dies away, the label darkening while pressed.
class QuestionButtonAnimator : public engine::Component,
                               public engine::AnimationEventReceiver,
                               public engine::UiPointerHandler {
public:
    static constexpr float ShakeSeconds = 0.5f;

    engine::Handle<engine::Sprite> sprite;
    float shakeTimer = 0;

    void OnReset();
    void OnWrong();
    void OnCorrect();
    // The right answer the player did not tap: no more taps.
    void OnUnusedCorrect();
    void OnUnusedWrong();

    void OnAnimationEvent(std::string_view function) override;
    void OnPointerPress(bool down, const Pointer& pointer) override;

protected:
    void OnBegin() override;
    void Tick() override;

private:
    void ShowChild(std::string_view name, bool shown);
    void StopTaps();
};

} // namespace game
