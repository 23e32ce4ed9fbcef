#pragma once

#include "characters/Collectible.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Sequence.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {
class AnimationClip;
class Animator;
class Node;
class SceneObject;
class SkinnedMeshRenderer;
}

namespace game {

class NPCInfo;

// A walker with an animated model. Everything that makes a character react goes through
// SetAnimationState and the short operations here.
class CharacterController : public Collectible {
public:
    enum class State : int32_t {
        NONE = 0,
        DISABLED = 1,
        APPEARING = 2,
        APPEARING2 = 3,
        DISAPPEARING_FAST = 4,
        DISAPPEARING = 5,
        DISAPPEARING2 = 6,
        IDLE_ALONE = 7,
        IDLE = 8,
        WALK = 9,
        WIN = 10,
        STOP_WIN = 11,
        DANCE = 12,
        CHEER = 13,
        UNLOCKPARTY = 14,
        ROUND_COMPLETE = 15,
        LOSE = 16,
        TALK = 17,
        WAVE = 18,
        STAND_IN_LINE = 19,
        CUSTOM = 20,
        SKINCHANGE = 21,
        SLEEP = 22,
    };

    static constexpr std::string_view CustomSlot = "custom";
    static constexpr std::string_view DefaultTemplate = "characters/DEFAULT";

    NPCInfo* info = nullptr;
    State animState = State::NONE;
    // Entered when APPEARING2 or SKINCHANGE has played out.
    State animStateNext = State::NONE;
    engine::Handle<engine::Animator> anim;
    // Set once the slot "custom" has been mapped on this animator.
    bool animatorOverride = false;
    // Distance walked since the last footstep sound.
    float timeSinceLastFootstep = 0;
    engine::Handle<engine::SkinnedMeshRenderer> smr;
    float footPoofDist = 0.1f;
    float slidePoofDist = 0.05f;
    engine::Vec3 lastFootPoofPos {0, 0, 0};
    float timeBlendToWalk = 0.2f;
    float timeBlendToIdle = 0.2f;
    float timeBlendToDefault = 0.2f;
    engine::Handle<engine::SceneObject> pivotHeadBone;
    std::map<std::string, std::string, std::less<>> dictStateToClip {
        {"idle", "idle_forward_simple"}, {"win", "winPrize"}, {"idle_alone", "longIdle"}, {"listen", "listen"}};

    void SetAnimationState(State state);
    State GetAnimationState() const { return animState; }
    void SetNextAnimationState(State state) { animStateNext = state; }
    State GetNextAnimationState() const { return animStateNext; }

    void Appear() { SetAnimationState(State::APPEARING); }
    void AppearAt(engine::Vec3 pos, engine::Vec3 lookat_pos);
    void Sleep() { SetAnimationState(State::SLEEP); }
    void Cheer() { SetAnimationState(State::CHEER); }
    void Walk(float speed);
    // The photo booth's still pose; the state stays as it is.
    void StandAtEase();

    bool IsIdle() const { return animState == State::IDLE_ALONE || animState == State::IDLE; }
    bool IsSleeping() const { return animState == State::SLEEP; }
    bool IsAppearingInProgress() const { return animState == State::APPEARING || animState == State::APPEARING2; }
    // The skinned mesh is seen by some camera.
    bool IsVisible();

    void SetAnimSpeed(float speed);
    // A clip of the catalogue's custom clips through the slot "custom"; back to IDLE when played out.
    void PlayCustomAnimation(std::string_view clip_name);

    bool HasAnimatorState(std::string_view name) const;
    bool IsCurrentAnimatorState(std::string_view name) const;
    const engine::AnimationClip* GetClipFromState(std::string_view name) const;
    float GetLengthOfClipInState(std::string_view name, float default_value) const;

    void Suspend();
    void Unsuspend();
    bool IsSuspended() const;

    engine::Node* FindBone(std::string_view name) const;
    engine::Node* FindHeadBone();
    void SetStareAt(engine::Vec3 target);
    engine::Node& GetSpeekPivot();
    void LookAt(engine::Vec3 target_pos) { TurnPivotTowards(GetNode(), target_pos); }

    // Takes the animator and the skinned mesh from the descendants.
    void Init();
    // Empties the animator's grandparent and builds the entry's model there ("characters/DEFAULT" when
    // the entry's has none).
    void ReplaceModelFromTemplate(NPCInfo& new_info);
    // Writes the colour into the shared mesh at the entry's skin vertices, found on first use.
    void SetSkinColor(engine::Rgba new_color);
    void DetectSkinVertices(engine::Rgba color, float threshold);
    // RGB distance; alpha is ignored.
    static float ColorDist(engine::Rgba a, engine::Rgba b);

    // For animation and tween events bound by name.
    void OnScaleDownDone() { animState = State::DISAPPEARING2; }
    void FinalizeDisappearing() {}

    void Idle() override;
    void IdleAlone() override { SetAnimationState(State::IDLE_ALONE); }
    void DisappearInAPoof(bool and_remove, bool fast) override;
    void Dance() override { SetAnimationState(State::DANCE); }
    void Win() override { SetAnimationState(State::WIN); }

protected:
    void OnBegin() override { Init(); }
    void Tick() override;
    void OnAppQuit() override;

private:
    void Activate();
    void CrossFade(std::string_view state, float time, float normalizedOffset = 0);
    // A cross-fade into a state at a random point of its clip, so characters move out of step.
    void CrossFadeAtRandomOffset(std::string_view state, float time, std::string_view lengthState);
    void EnterWithAnimator(State state, engine::Animator& animator);
    void CheckCompletion(engine::Animator& animator);
    void LeaveFootprints();
    bool PlayedOut(const engine::Animator& animator) const;
    engine::Sequence Sequence_Appear();
    engine::SkinnedMeshRenderer* Skin();
    engine::Rgba OriginalSkinColor() const;
};

} // namespace game
