/*
 * Runs a character's animation as a state machine. Callers ask for a state; entering it can switch
 * the object on or off and start a clip, while the per-frame tick watches the states that end by
 * themselves and moves the character on once their clip is over. Appearing is spread over time by
 * a sequence that hands over to that tick partway. The animator and skinned mesh are held as
 * handles and tested before use, since a model swap replaces both. Recolouring writes to the
 * shared mesh, with the affected vertices listed in the character's entry.
 */
#include "characters/CharacterController.h"

#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/PoofController.h"
#include "globe/SoundManager.h"

#include "core/Hook.h"
#include "core/ProfileHooks.h"
#include "core/Utils.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Tweens.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

constexpr float PuffHeight = 0.1f;
constexpr float AppearRingHeight = 0.02f;
constexpr float PuffVelocity = 0.2f;
constexpr float PuffLifetime = 1;
// A distance in world units, compared with speed times frame time: at 0.5 units per second a
// footstep sounds about every 0.25 seconds.
constexpr float FootstepEvery = 0.125f;
constexpr float SkinThreshold = 0.1f;
constexpr float AppearScaleTime = 0.25f;
// Real seconds from the start of the clip to the ring of puffs; at animator speed 2 the clip
// advances 1.4 seconds in that time.
constexpr float AppearClipTime = 0.7f;
constexpr float OffsetMargin = 0.1f;

// The remove call packs the kept characters to the front and erase cuts off the leftover tail, so
// "A.B." becomes "AB".
std::string WithoutDots(std::string name)
{
    name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
    return name;
}

} // namespace

// Either handle may stay empty. Without an animator, state changes are merely recorded; a missing
// mesh is searched for again by Skin().
void CharacterController::Init()
{
    anim = GetNode().Object().GetComponentInChildren<engine::Animator>(true);
    smr = GetNode().Object().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
}

void CharacterController::Activate() { Object().SetActive(true); }

void CharacterController::CrossFade(std::string_view state, float time, float normalizedOffset)
{
    if (engine::Animator* animator = anim.Get())
        animator->CrossFade(state, time, 0, normalizedOffset);
}

void CharacterController::CrossFadeAtRandomOffset(std::string_view state, float time, std::string_view lengthState)
{
    engine::Animator* animator = anim.Get();
    if (!animator)
        return;
    // Stops short of the clip's end so the fade does not start on its last moments: a 2 second
    // clip starts between 0 and 1.9. An unknown length counts as 0, and so does one under the
    // margin, which makes the clip start at its beginning.
    const float latest = std::max(0.0f, GetLengthOfClipInState(lengthState, 0) - OffsetMargin);
    animator->CrossFadeInFixedTime(state, time, 0, engine::Random::Range(0.0f, latest));
}

void CharacterController::SetAnimationState(State state)
{
    // Asking for the current state again does nothing, so callers may repeat a request every frame
    // without restarting the clip.
    if (state == animState)
        return;
    engine::Animator* animator = anim.Get();
    // With no animator the state is only stored: nothing is activated, deactivated or played.
    if (!animator) {
        animState = state;
        return;
    }
    EnterWithAnimator(state, *animator);
}

// The new state is stored before the switch because a case may replace it at once. Cases that show
// the character call Activate before they touch the animator, so the clip starts on an active
// object.
void CharacterController::EnterWithAnimator(State state, engine::Animator& animator)
{
    animState = state;
    switch (state) {
    case State::NONE:
        animator.Play("none");
        break;
    case State::DISABLED:
        Object().SetActive(false);
        break;
    case State::APPEARING:
        Activate();
        StartSequence(Sequence_Appear());
        break;
    // Nothing to start here: Sequence_Appear plays the clip for APPEARING2, OnScaleDownDone merely
    // marks DISAPPEARING2, and PlayCustomAnimation has already started the custom clip.
    case State::APPEARING2:
    case State::DISAPPEARING2:
    case State::CUSTOM:
        break;
    case State::DISAPPEARING_FAST:
        if (Object().ActiveInHierarchy()) {
            PoofController::AddCirclePoof(GetNode(), PuffHeight, PuffVelocity, PuffLifetime);
            Object().SetActive(false);
        }
        // DISAPPEARING_FAST does not last: it becomes DISABLED within the same call, even when the
        // object was already inactive and no puff was shown.
        animState = State::DISABLED;
        break;
    case State::DISAPPEARING:
        if (Object().ActiveInHierarchy()) {
            CrossFade("disappear", timeBlendToDefault);
            // The object stays active while the clip runs at double speed; CheckCompletion adds
            // the puff and switches it off at the end.
            animator.SetSpeed(2);
        }
        break;
    case State::IDLE_ALONE:
        Activate();
        CrossFadeAtRandomOffset("idle_alone", timeBlendToIdle, "idle_alone");
        break;
    case State::IDLE:
        Activate();
        CrossFadeAtRandomOffset("idle", timeBlendToIdle, "idle");
        break;
    case State::WALK:
        Activate();
        CrossFade("walk", timeBlendToWalk);
        break;
    case State::WIN:
        Activate();
        animator.Play(animator.HasState("win_special") ? "win_special" : "win");
        animator.SetSpeed(1);
        break;
    case State::STOP_WIN:
        CrossFade("stop_win", timeBlendToDefault);
        break;
    case State::DANCE:
        Activate();
        CrossFade("dance", timeBlendToDefault);
        animator.SetSpeed(1);
        break;
    case State::CHEER:
        Activate();
        animator.SetSpeed(1);
        CrossFade("cheer", timeBlendToDefault);
        break;
    case State::UNLOCKPARTY:
        Activate();
        animator.SetSpeed(1);
        CrossFade(engine::Random::Value() < 0.5f ? "unlockparty01" : "unlockparty02", timeBlendToDefault);
        break;
    case State::ROUND_COMPLETE:
        Activate();
        animator.SetSpeed(1);
        CrossFade("round_complete", timeBlendToDefault);
        break;
    case State::LOSE:
        Activate();
        animator.Play("whatever");
        break;
    case State::TALK:
        Activate();
        // A tiny step evaluates the animator before the fade begins, without moving the pose
        // noticeably.
        animator.Update(0.001f);
        CrossFadeAtRandomOffset("listen", timeBlendToDefault, "listen");
        animator.SetSpeed(1);
        break;
    case State::WAVE:
        Activate();
        CrossFade("wave", timeBlendToDefault);
        break;
    case State::STAND_IN_LINE:
        Activate();
        CrossFade("stand_in_line", timeBlendToDefault);
        break;
    case State::SKINCHANGE:
        Activate();
        CrossFade("skinchange", timeBlendToDefault);
        // Set on entry, so a caller who wants another follow-up state must call
        // SetNextAnimationState after SetAnimationState, not before.
        animStateNext = State::IDLE;
        break;
    case State::SLEEP:
        Activate();
        CrossFade("sleep", timeBlendToDefault);
        break;
    }
}

// The first step runs inside SetAnimationState, so a next state the caller sets right after wins.
engine::Sequence CharacterController::Sequence_Appear()
{
    animStateNext = State::IDLE;
    // The scale drops to zero before the tween starts, so the model grows from nothing to full
    // size in a quarter of a second.
    GetNode().SetLocalScale(engine::Vec3(0));
    engine::Tweens::Scale(Object(), engine::Vec3(1), AppearScaleTime);
    PoofController::AddPoof(GetNode().Position());
    co_await engine::wait::Seconds {AppearScaleTime};
    // The handle is read again after the wait, as the model may have been replaced or destroyed in
    // the meantime.
    if (engine::Animator* animator = anim.Get()) {
        animator->Play("appear");
        // CheckCompletion reacts to APPEARING2 but not to APPEARING, so the time of whatever clip
        // ran during the growth is not mistaken for the end of "appear".
        animState = State::APPEARING2;
        animator->SetSpeed(2);
    }
    co_await engine::wait::Seconds {AppearClipTime};
    PoofController::AddCirclePoof(GetNode(), AppearRingHeight, PuffVelocity, PuffLifetime);
}

// The position is set first because the opening puff is placed at the node's position while
// SetAnimationState is still running. A character already in APPEARING is moved and turned but
// does not start over.
void CharacterController::AppearAt(engine::Vec3 pos, engine::Vec3 lookat_pos)
{
    GetNode().SetPosition(pos);
    TurnPivotTowards(GetNode(), lookat_pos);
    SetAnimationState(State::APPEARING);
}

void CharacterController::Walk(float speed)
{
    SetAnimationState(State::WALK);
    // Applied even when the character was walking already, so a new speed takes effect without
    // restarting the clip. Walk(0.5) plays it at its normal rate of 1.
    SetAnimSpeed(2 * speed);
}

void CharacterController::StandAtEase()
{
    if (engine::Animator* animator = anim.Get())
        animator->Play("stand_at_ease");
}

// Leaving a win goes through its closing clip. Called twice after WIN, this gives STOP_WIN first
// and IDLE second.
void CharacterController::Idle() { SetAnimationState(animState == State::WIN ? State::STOP_WIN : State::IDLE); }

// A character that no camera sees takes the fast way out, since nobody would watch the clip. The
// first parameter has no effect here.
void CharacterController::DisappearInAPoof(bool /*and_remove*/, bool fast)
{
    SetAnimationState(fast || !IsVisible() ? State::DISAPPEARING_FAST : State::DISAPPEARING);
}

// Repeats the search while the handle is empty, so a mesh that was missing at Init is still picked
// up later. Suspend, Unsuspend and IsSuspended read the handle directly and do not search.
engine::SkinnedMeshRenderer* CharacterController::Skin()
{
    if (!smr)
        smr = Object().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    return smr.Get();
}

bool CharacterController::IsVisible()
{
    const engine::SkinnedMeshRenderer* skin = Skin();
    return skin && skin->IsVisible();
}

void CharacterController::SetAnimSpeed(float speed)
{
    if (engine::Animator* animator = anim.Get())
        animator->SetSpeed(speed);
}

void CharacterController::PlayCustomAnimation(std::string_view clip_name)
{
    engine::Animator* animator = anim.Get();
    if (!animator)
        return;
    animatorOverride = true;
    auto clip = NPCController::FindCustomAnimClipByName(clip_name);
    if (!clip)
        Utils::LogError("Custom animation clip '" + std::string(clip_name) + "' not found! Add custom clips to NPCController.");
    // Without a clip the slot keeps its placeholder, which plays out and returns to IDLE.
    animator->SetOverride(CustomSlot, std::move(clip));
    // Played directly because SetAnimationState ignores a change from CUSTOM to CUSTOM; this way a
    // second custom clip still replaces a running one.
    animator->Play(CustomSlot);
    animator->SetSpeed(1);
    SetAnimationState(State::CUSTOM);
}

bool CharacterController::HasAnimatorState(std::string_view name) const
{
    const engine::Animator* animator = anim.Get();
    return animator && animator->HasState(name);
}

bool CharacterController::IsCurrentAnimatorState(std::string_view name) const
{
    const engine::Animator* animator = anim.Get();
    return animator && animator->IsCurrentState(name);
}

// Works in two steps: dictStateToClip turns the state name into a clip name, then the controller
// is asked for that clip, as with "win" and "winPrize". A state missing from the map gives null
// even if the animator has it.
const engine::AnimationClip* CharacterController::GetClipFromState(std::string_view name) const
{
    const engine::Animator* animator = anim.Get();
    if (!animator)
        return nullptr;
    const engine::AnimatorController* controller = animator->Controller();
    if (!controller) {
        engine::Log::Error("The character named " + animator->Object().Name() + " has no controller");
        return nullptr;
    }
    const auto clipName = dictStateToClip.find(name);
    return clipName == dictStateToClip.end() ? nullptr : controller->FindClip(clipName->second);
}

// The default covers every failure of the lookup: no animator, no controller, an unmapped state or
// a missing clip.
float CharacterController::GetLengthOfClipInState(std::string_view name, float default_value) const
{
    const engine::AnimationClip* clip = GetClipFromState(name);
    return clip ? clip->Length() : default_value;
}

// Stops the drawing alone; the object stays active and keeps its animation state.
void CharacterController::Suspend()
{
    if (engine::SkinnedMeshRenderer* skin = smr.Get())
        skin->SetDrawing(false);
}

void CharacterController::Unsuspend()
{
    if (engine::SkinnedMeshRenderer* skin = smr.Get())
        skin->SetDrawing(true);
}

bool CharacterController::IsSuspended() const
{
    const engine::SkinnedMeshRenderer* skin = smr.Get();
    return skin && !skin->IsDrawing();
}

engine::Node* CharacterController::FindBone(std::string_view name) const
{
    const engine::Animator* animator = anim.Get();
    if (!animator)
        return nullptr;
    const engine::Node* bones = animator->GetNode().Find("metarig/Bone");
    return bones ? Utils::Find(*bones, name) : nullptr;
}

// A found bone is cached, a failed search is not, so a later call tries again.
// ReplaceModelFromTemplate clears the cache.
engine::Node* CharacterController::FindHeadBone()
{
    if (!pivotHeadBone)
        if (engine::Node* head = FindBone("head"))
            pivotHeadBone = &head->Object();
    engine::SceneObject* head = pivotHeadBone.Get();
    return head ? &head->GetNode() : nullptr;
}

void CharacterController::SetStareAt(engine::Vec3 target)
{
    // The character's own up direction keeps the head upright wherever on the globe it stands.
    if (engine::Node* head = FindHeadBone())
        head->LookAt(target, GetNode().Up());
}

engine::Node& CharacterController::GetSpeekPivot()
{
    if (engine::SceneObject* cached = pivotSpeek.Get())
        return cached->GetNode();
    engine::Node* pivot = GetNode().Find("ANIM/PIVOT_SPEEK");
    // The avatar's model hangs one level down (a swap replaces it whole): its own ANIM holds the pivot,
    // as a created character's does.
    if (const engine::Animator* animator = anim.Get(); !pivot && animator)
        pivot = animator->GetNode().Find("PIVOT_SPEEK");
    if (!pivot)
        pivot = GetNode().Find("PIVOT_SPEEK");
    if (!pivot)
        pivot = &GetNode();
    // The fallback to the character's own node is cached like a real pivot, so the cache must be
    // cleared before a new model can supply a better one.
    pivotSpeek = &pivot->Object();
    return *pivot;
}

void CharacterController::ReplaceModelFromTemplate(NPCInfo& new_info)
{
    // Without a model yet (an empty booth character), the model goes right below the character.
    engine::Node* holder = &GetNode();
    // With the animator at holder/model/ANIM, its parent is the model and the grandparent is the
    // holder. If there is no grandparent, the character itself stays the holder.
    if (const engine::Animator* animator = anim.Get())
        if (engine::Node* parent = animator->GetNode().Parent(); parent && parent->Parent())
            holder = parent->Parent();
    // Loops over a copy of the child list, so destroying children cannot disturb the iteration.
    for (engine::Node* child : std::vector<engine::Node*>(holder->Children()))
        engine::SceneObject::Destroy(child->Object());

    std::string path = "characters/" + WithoutDots(new_info.name);
    if (!engine::Resources::Exists(path)) {
        engine::Log::Warning("Could not find character named '" + new_info.name + "' in the 'Resource/characters/' folder");
        path = DefaultTemplate;
    }
    engine::SceneObject* model = engine::Resources::Instantiate(path, holder);
    if (model) {
        engine::Node& node = model->GetNode();
        // Clears whatever offset, turn or scale the template carries, so the model sits exactly on
        // its holder.
        node.SetLocalPosition(engine::Vec3(0));
        node.SetLocalRotation(engine::math::Identity());
        node.SetLocalScale(engine::Vec3(1));
        anim = model->GetComponentInChildren<engine::Animator>(true);
        smr = model->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    }
    // Both caches point into the old model. They must be cleared before GetSpeekPivot, which would
    // otherwise return the cached pivot; the head bone is found again on next use.
    pivotSpeek = nullptr;
    pivotHeadBone = nullptr;
    GetSpeekPivot();
    // OriginalSkinColor looks the colour up by this name, so it has to match the entry.
    Object().SetName(new_info.name);
    if (engine::SkinnedMeshRenderer* skin = smr.Get())
        if (auto material = NPCController::AvatarMaterialInGame())
            skin->SetSharedMaterial(std::move(material));
    // Kept by address, so the entry must outlive its use here.
    info = &new_info;
}

float CharacterController::ColorDist(engine::Rgba a, engine::Rgba b)
{
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
    return std::sqrt(r * r + g * g + bl * bl);
}

void CharacterController::DetectSkinVertices(engine::Rgba color, float threshold)
{
    const engine::SkinnedMeshRenderer* skin = Skin();
    if (!skin || !skin->SharedMesh() || !info)
        return;
    info->skinVertices.clear();
    const std::vector<engine::Rgba> colours = skin->SharedMesh()->Colors();
    for (size_t i = 0; i < colours.size(); ++i)
        if (ColorDist(colours[i], color) <= threshold)
            info->skinVertices.push_back(int32_t(i));
}

engine::Rgba CharacterController::OriginalSkinColor() const
{
    ProfileHooks* profile = Hook<ProfileHooks>::Get();
    return profile ? profile->FindOriginalSkinColor(Object().Name()) : engine::Rgba {1, 1, 1, 1};
}

void CharacterController::SetSkinColor(engine::Rgba new_color)
{
    if (!info)
        return;
    // The vertices are found before the first repaint, because afterwards the original colour can
    // no longer be recognised in the mesh. Later calls reuse the list.
    if (info->skinVertices.empty())
        DetectSkinVertices(OriginalSkinColor(), SkinThreshold);
    const engine::SkinnedMeshRenderer* skin = Skin();
    if (!skin || !skin->SharedMesh())
        return;
    engine::Mesh& mesh = *skin->SharedMesh();
    std::vector<engine::Rgba> colours = mesh.Colors();
    // The list belongs to the entry, not to this mesh, so indices outside the current colour array
    // are skipped.
    for (const int32_t vertex : info->skinVertices)
        if (vertex >= 0 && size_t(vertex) < colours.size())
            colours[size_t(vertex)] = new_color;
    mesh.SetColors(colours);
}

// The recolouring went into a shared mesh, so the original colour is written back on quitting.
// Testing for an empty list keeps SetSkinColor from starting a vertex search here.
void CharacterController::OnAppQuit()
{
    if (info && !info->skinVertices.empty())
        SetSkinColor(OriginalSkinColor());
}

// Normalized time counts clip lengths, so a value above 1 means one full pass. A reading taken
// during a blend does not count, as two clips are involved then.
bool CharacterController::PlayedOut(const engine::Animator& animator) const
{
    return animator.NormalizedTime() > 1 && !animator.IsInTransition();
}

void CharacterController::Tick()
{
    Collectible::Tick();
    if (currentSpeed != engine::Vec3(0))
        LeaveFootprints();
    if (engine::Animator* animator = anim.Get())
        CheckCompletion(*animator);
}

// Sounds and puffs are measured separately. Sounds add up the distance travelled while walking;
// puffs use the straight distance from the last puff, so pacing within a small spot raises none.
// Movement in any state other than WALK counts as sliding and puffs at the shorter distance.
void CharacterController::LeaveFootprints()
{
    if (animState == State::WALK) {
        timeSinceLastFootstep += engine::Time::deltaTime * engine::math::Length(currentSpeed);
        if (timeSinceLastFootstep > FootstepEvery) {
            timeSinceLastFootstep = 0;
            SoundManager::PlayFootstep(lastPos);
        }
    }
    const float d = engine::math::Distance(lastPos, lastFootPoofPos);
    if (d > footPoofDist || (d > slidePoofDist && animState != State::WALK)) {
        PoofController::AddPoof(lastPos);
        lastFootPoofPos = lastPos;
    }
}

// States not listed here last until someone requests another.
void CharacterController::CheckCompletion(engine::Animator& animator)
{
    switch (animState) {
    case State::APPEARING2:
        // An unseen character skips the rest of the clip.
        if (PlayedOut(animator) || !IsVisible()) {
            SetAnimationState(animStateNext);
            // Undoes the double speed of the "appear" clip, after the next state has been entered.
            animator.SetSpeed(1);
        }
        break;
    case State::DISAPPEARING:
        if (PlayedOut(animator)) {
            PoofController::AddCirclePoof(GetNode(), PuffHeight, PuffVelocity, PuffLifetime);
            Object().SetActive(false);
            animState = State::DISABLED;
        }
        break;
    case State::WAVE:
        // The wave ends when the animator leaves that state by itself. The transition test is
        // needed because "wave" is not yet current while it is being faded in.
        if (!animator.IsCurrentState("wave") && !animator.IsInTransition())
            SetAnimationState(State::IDLE_ALONE);
        break;
    case State::CUSTOM:
        if (PlayedOut(animator))
            SetAnimationState(State::IDLE);
        break;
    case State::SKINCHANGE:
        if (PlayedOut(animator))
            SetAnimationState(animStateNext);
        break;
    default:
        break;
    }
}

} // namespace game
