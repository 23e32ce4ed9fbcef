#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Runs an AnimatorController on its object: one layer, a current state, at most one cross-fade.
// While a cross-fade runs the current state is still the one faded from; the state faded to becomes
// current when the fade ends. Animators advance together in Animator::AdvanceAll, once per frame in the
// Update phase, or by Update(seconds) on demand.
//
// Content fields: "controller" (path), "speed" (float, 1).
class Animator : public Component {
public:
    using StateChanged = std::function<void(std::string_view from, std::string_view to)>;
    // CullCompletely: AdvanceAll skips the animator while no camera sees any renderer of its object or
    // its descendants; Update(seconds) still advances it.
    enum class CullingMode { AlwaysAnimate, CullCompletely };

    Animator();
    ~Animator() override;

    void ReadFields(FieldReader& fields) override;

    // Parameters take their defaults and the default state starts; nothing is applied until an update.
    bool SetController(std::string_view path);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return controller.get(); }

    bool HasState(std::string_view state) const;
    // Switches at once (ending any cross-fade) and applies the state's values at that time.
    bool Play(std::string_view state, float normalizedTime = 0);
    // Fades from the current state over a fixed time into a state starting at a normalised offset.
    // Interrupting a fade continues from whichever of its two states weighs more.
    bool CrossFade(std::string_view state, float fixedDuration, int layer = 0, float normalizedOffset = 0);
    // The same with the start offset in seconds.
    bool CrossFadeInFixedTime(std::string_view state, float fixedDuration, int layer = 0, float fixedOffset = 0);
    bool IsInTransition() const { return fadeTo.state >= 0; }
    // Advances by seconds (times the speed): state times, the fade, transitions; then applies values
    // and fires the events of the clips playing.
    void Update(float seconds);

    CullingMode GetCullingMode() const { return cullingMode; }
    void SetCullingMode(CullingMode mode) { cullingMode = mode; }
    // Some camera sees a renderer of this object or of its descendants.
    bool IsSeen() const;

    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }

    const std::string& CurrentStateName() const;
    int CurrentStateHash() const;
    bool IsCurrentState(std::string_view state) const { return CurrentStateName() == state; }
    // The state being faded to, empty when no fade runs.
    const std::string& NextStateName() const;
    // Time over the clip's length, counting every loop (above 1 once a clip has played through).
    float NormalizedTime() const;
    // The current state's clip length in seconds (0 without a clip).
    float StateLength() const;
    const AnimationClip* CurrentClip() const;
    // The clip a state plays, after overrides; null for an unknown or empty state.
    const AnimationClip* StateClip(std::string_view state) const;

    // Every state playing the clip of that name plays the replacement instead (null restores it).
    void SetOverride(std::string_view originalClipName, std::shared_ptr<const AnimationClip> replacement);
    void ClearOverrides();

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // Stays set until a transition that tests it is taken.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Called whenever the current state changes (from Play, a finished fade or a zero-time transition).
    void SetStateChangedListener(StateChanged listener) { stateChanged = std::move(listener); }

    static int StringToHash(std::string_view name);
    static void AdvanceAll(float deltaTime);

private:
    // A state's playhead and the objects its clip drives, looked up when first applied (content sets
    // the controller before the object's children exist).
    struct Playhead {
        int state = -1;
        float time = 0;
        std::shared_ptr<const AnimationClip> clip;
        AnimationClip::Targets targets;
        bool bound = false;
    };

    const AnimatorController::State* StateAt(int index) const;
    std::shared_ptr<const AnimationClip> EffectiveClip(int state) const;
    float ClipTime(const Playhead& playhead) const;
    float Normalized(const Playhead& playhead) const;
    AnimationClip::Wrap PlayedAs(const Playhead& playhead) const;
    void Enter(Playhead& playhead, int state, float normalizedTime);
    void Refresh(Playhead& playhead);
    void Bind(Playhead& playhead);
    void SwitchTo(Playhead target);
    void Notify(int from);
    void StartFade(int state, float duration, float normalizedOffset);
    bool TryTransitions();
    bool ConditionsHold(const AnimatorController::Transition& transition) const;
    void ConsumeTriggers(const AnimatorController::Transition& transition);
    void ApplyPose();
    void ApplyBlend(float weight);
    const std::vector<int>& BlendMatch();

    // What a playhead went through in one step, for its clip's events.
    struct Played {
        std::shared_ptr<const AnimationClip> clip;
        AnimationClip::Wrap as = AnimationClip::Wrap::Once;
        float from = 0;
        float to = 0;
    };
    Played Advance(Playhead& playhead, float step);
    void Fire(const Played& played);
    float* Parameter(std::string_view name);
    const float* Parameter(std::string_view name) const;

    std::shared_ptr<const AnimatorController> controller;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> overrides;
    std::vector<float> parameters;
    Playhead current;
    Playhead fadeTo; // state -1 when no fade runs
    float fadeElapsed = 0;
    float fadeDuration = 0;
    float speed = 1;
    CullingMode cullingMode = CullingMode::AlwaysAnimate;
    StateChanged stateChanged;
    // For each track of the clip faded to, the matching track of the clip faded from, or -1.
    std::vector<int> blendMatch;
    const AnimationClip* blendFrom = nullptr;
    const AnimationClip* blendTo = nullptr;
    std::vector<char> blended;
};

} // namespace engine
