#include "engine/animation/Animator.h"

#include "engine/base/CachedCast.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldReader.h"

#include <algorithm>

namespace engine {

namespace {

// Every animator alive, in creation order.
std::vector<Animator*>& Live()
{
    static std::vector<Animator*> live;
    return live;
}

const std::string NoState;

// Depth first without a list, since every culled animator asks once a frame.
bool AnyRendererSeen(const SceneObject& object)
{
    if (!object.ActiveInHierarchy())
        return false;
    for (const auto& component : object.Components())
        if (const auto* renderer = CachedCast<const Renderer>(component.get()); renderer && renderer->IsVisible())
            return true;
    for (const Node* child : object.GetNode().Children())
        if (AnyRendererSeen(child->Object()))
            return true;
    return false;
}

using Condition = AnimatorController::Condition;
using Mode = AnimatorController::ConditionMode;

bool Holds(const Condition& condition, float value)
{
    switch (condition.mode) {
    case Mode::True:
    case Mode::Trigger: return value != 0;
    case Mode::False: return value == 0;
    case Mode::Greater: return value > condition.threshold;
    case Mode::Less: return value < condition.threshold;
    case Mode::Equals: return value == condition.threshold;
    case Mode::NotEquals: return value != condition.threshold;
    }
    return false;
}

bool SameTrack(const AnimationClip::Track& a, const AnimationClip::Track& b)
{
    return a.property == b.property && a.path == b.path && a.name == b.name;
}

void Blend(const AnimationClip::Track& track, SceneObject& target, Vec4 from, Vec4 to, float weight)
{
    switch (track.property) {
    case AnimationClip::Property::Rotation:
        target.GetNode().SetLocalRotation(math::Slerp(math::Euler(Vec3(from)), math::Euler(Vec3(to)), weight));
        return;
    case AnimationClip::Property::Active:
        AnimationClip::ApplyValue(track, target, weight < 0.5f ? from : to);
        return;
    default: AnimationClip::ApplyValue(track, target, from * (1.0f - weight) + to * weight);
    }
}

} // namespace

Animator::Animator() { Live().push_back(this); }

Animator::~Animator()
{
    auto& live = Live();
    live.erase(std::find(live.begin(), live.end(), this));
}

void Animator::ReadFields(FieldReader& fields)
{
    std::string path;
    if (fields.Read("controller", path) && !SetController(path))
        fields.Report("controller", "no animator controller '" + path + "'");
    fields.Read("speed", speed);
}

bool Animator::SetController(std::string_view path)
{
    auto loaded = AnimatorController::Load(path);
    if (!loaded)
        return false;
    SetController(std::move(loaded));
    return true;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> value)
{
    controller = std::move(value);
    parameters.clear();
    current = {};
    fadeTo = {};
    fadeElapsed = 0;
    if (!controller)
        return;
    for (const auto& parameter : controller->Parameters())
        parameters.push_back(parameter.defaultValue);
    if (controller->DefaultState() >= 0)
        Enter(current, controller->DefaultState(), 0);
}

const AnimatorController::State* Animator::StateAt(int index) const
{
    if (!controller || index < 0 || size_t(index) >= controller->States().size())
        return nullptr;
    return &controller->States()[size_t(index)];
}

bool Animator::HasState(std::string_view state) const { return controller && controller->FindState(state) >= 0; }

std::shared_ptr<const AnimationClip> Animator::EffectiveClip(int state) const
{
    const auto* s = StateAt(state);
    if (!s || !s->clip)
        return nullptr;
    if (const auto it = overrides.find(s->clip->Name()); it != overrides.end())
        return it->second;
    return s->clip;
}

AnimationClip::Wrap Animator::PlayedAs(const Playhead& playhead) const
{
    const auto* s = StateAt(playhead.state);
    if (!s || !s->loop)
        return AnimationClip::Wrap::ClampForever;
    return playhead.clip && playhead.clip->WrapMode() == AnimationClip::Wrap::PingPong ? AnimationClip::Wrap::PingPong
                                                                                        : AnimationClip::Wrap::Loop;
}

float Animator::ClipTime(const Playhead& playhead) const
{
    const float length = playhead.clip ? playhead.clip->Length() : 0.0f;
    if (length <= 0)
        return 0;
    switch (PlayedAs(playhead)) {
    case AnimationClip::Wrap::Loop: return math::Repeat(playhead.time, length);
    case AnimationClip::Wrap::PingPong: return math::PingPong(playhead.time, length);
    default: return math::Clamp(playhead.time, 0.0f, length);
    }
}

float Animator::Normalized(const Playhead& playhead) const
{
    const float length = playhead.clip ? playhead.clip->Length() : 0.0f;
    return length > 0 ? playhead.time / length : 0.0f;
}

void Animator::Enter(Playhead& playhead, int state, float normalizedTime)
{
    playhead.state = state;
    playhead.clip = EffectiveClip(state);
    playhead.time = normalizedTime * (playhead.clip ? playhead.clip->Length() : 0.0f);
    playhead.bound = false;
}

void Animator::Bind(Playhead& playhead)
{
    if (playhead.bound)
        return;
    if (playhead.clip)
        playhead.clip->Bind(Object(), playhead.targets);
    else
        playhead.targets.clear();
    playhead.bound = true;
}

// Follows a change of override: the playhead keeps its time in the new clip.
void Animator::Refresh(Playhead& playhead)
{
    if (playhead.state < 0)
        return;
    auto clip = EffectiveClip(playhead.state);
    if (clip == playhead.clip)
        return;
    playhead.clip = std::move(clip);
    playhead.bound = false;
}

void Animator::Notify(int from)
{
    if (from == current.state || !stateChanged)
        return;
    const auto* before = StateAt(from);
    // The listener may change states; names are copied before it runs.
    const std::string fromName = before ? before->name : std::string();
    const std::string toName = CurrentStateName();
    stateChanged(fromName, toName);
}

void Animator::SwitchTo(Playhead target)
{
    const int from = current.state;
    current = std::move(target);
    fadeTo = {};
    fadeElapsed = 0;
    Notify(from);
}

bool Animator::Play(std::string_view state, float normalizedTime)
{
    const int index = controller ? controller->FindState(state) : -1;
    if (index < 0) {
        Log::Warning("Animator on '" + Object().Name() + "': no state '" + std::string(state) + "' to play");
        return false;
    }
    Playhead target;
    Enter(target, index, normalizedTime);
    const int from = current.state;
    current = std::move(target);
    fadeTo = {};
    fadeElapsed = 0;
    ApplyPose();
    Notify(from);
    return true;
}

bool Animator::CrossFade(std::string_view state, float fixedDuration, int layer, float normalizedOffset)
{
    const int index = controller ? controller->FindState(state) : -1;
    if (index < 0 || layer != 0) {
        Log::Warning("Animator on '" + Object().Name() + "': no state '" + std::string(state) + "' on layer " +
            std::to_string(layer) + " to cross-fade to");
        return false;
    }
    StartFade(index, fixedDuration, normalizedOffset);
    return true;
}

bool Animator::CrossFadeInFixedTime(std::string_view state, float fixedDuration, int layer, float fixedOffset)
{
    const auto clip = EffectiveClip(controller ? controller->FindState(state) : -1);
    const float length = clip ? clip->Length() : 0.0f;
    return CrossFade(state, fixedDuration, layer, length > 0 ? fixedOffset / length : 0.0f);
}

void Animator::StartFade(int state, float duration, float normalizedOffset)
{
    if (IsInTransition() && fadeElapsed >= fadeDuration * 0.5f)
        SwitchTo(std::move(fadeTo));
    Enter(fadeTo, state, normalizedOffset);
    fadeElapsed = 0;
    fadeDuration = duration;
    if (duration <= 0)
        SwitchTo(std::move(fadeTo));
}

void Animator::Update(float seconds)
{
    if (!controller || current.state < 0)
        return;
    const float step = seconds * speed;
    const Played fromCurrent = Advance(current, step);
    Played fromNext;
    if (IsInTransition()) {
        fromNext = Advance(fadeTo, step);
        fadeElapsed += step;
        if (fadeElapsed >= fadeDuration)
            SwitchTo(std::move(fadeTo));
    }
    if (!IsInTransition())
        TryTransitions();
    ApplyPose();
    // Events go out after the values are applied; receivers may change states.
    Fire(fromCurrent);
    Fire(fromNext);
}

Animator::Played Animator::Advance(Playhead& playhead, float step)
{
    const float from = playhead.time;
    playhead.time += step * StateAt(playhead.state)->speed;
    if (!playhead.clip || playhead.clip->Events().empty() || playhead.time <= from)
        return {};
    return {playhead.clip, PlayedAs(playhead), from, playhead.time};
}

void Animator::Fire(const Played& played)
{
    if (played.clip)
        played.clip->FireEvents(played.from, played.to, false, Object(), played.as);
}

bool Animator::TryTransitions()
{
    const auto& transitions = controller->Transitions();
    const auto take = [&](const AnimatorController::Transition& t) {
        if (t.exitTime && Normalized(current) < *t.exitTime)
            return false;
        if (!ConditionsHold(t))
            return false;
        ConsumeTriggers(t);
        StartFade(t.to, t.duration, t.offset);
        return true;
    };
    for (const auto& t : transitions)
        if (t.from == AnimatorController::Transition::AnyState && (t.toSelf || t.to != current.state) && take(t))
            return true;
    for (const auto& t : transitions)
        if (t.from == current.state && take(t))
            return true;
    return false;
}

bool Animator::ConditionsHold(const AnimatorController::Transition& transition) const
{
    for (const auto& condition : transition.conditions)
        if (!Holds(condition, parameters[size_t(condition.parameter)]))
            return false;
    return true;
}

void Animator::ConsumeTriggers(const AnimatorController::Transition& transition)
{
    for (const auto& condition : transition.conditions)
        if (condition.mode == Mode::Trigger)
            parameters[size_t(condition.parameter)] = 0;
}

void Animator::ApplyPose()
{
    Bind(current);
    if (IsInTransition())
        Bind(fadeTo);
    if (IsInTransition() && fadeDuration > 0) {
        ApplyBlend(math::Clamp01(fadeElapsed / fadeDuration));
        return;
    }
    if (current.clip)
        current.clip->Apply(ClipTime(current), current.targets);
}

const std::vector<int>& Animator::BlendMatch()
{
    if (blendFrom == current.clip.get() && blendTo == fadeTo.clip.get())
        return blendMatch;
    blendFrom = current.clip.get();
    blendTo = fadeTo.clip.get();
    blendMatch.assign(blendTo->Tracks().size(), -1);
    const auto& fromTracks = blendFrom->Tracks();
    for (size_t j = 0; j < blendMatch.size(); ++j)
        for (size_t i = 0; i < fromTracks.size(); ++i)
            if (SameTrack(fromTracks[i], blendTo->Tracks()[j])) {
                blendMatch[j] = int(i);
                break;
            }
    return blendMatch;
}

void Animator::ApplyBlend(float weight)
{
    if (!current.clip || !fadeTo.clip) {
        const Playhead& only = current.clip ? current : fadeTo;
        if (only.clip)
            only.clip->Apply(ClipTime(only), only.targets);
        return;
    }
    const auto& match = BlendMatch();
    const AnimationClip& a = *current.clip;
    const AnimationClip& b = *fadeTo.clip;
    const float timeA = ClipTime(current);
    const float timeB = ClipTime(fadeTo);
    blended.assign(a.Tracks().size(), 0);
    for (size_t j = 0; j < b.Tracks().size() && j < fadeTo.targets.size(); ++j) {
        SceneObject* target = fadeTo.targets[j].Get();
        if (!target)
            continue;
        const Vec4 to = b.Sample(j, timeB);
        if (match[j] < 0) {
            AnimationClip::ApplyValue(b.Tracks()[j], *target, to);
            continue;
        }
        const auto i = size_t(match[j]);
        blended[i] = 1;
        Blend(b.Tracks()[j], *target, a.Sample(i, timeA), to, weight);
    }
    // Values only the clip faded from drives hold that clip's pose until the fade ends.
    for (size_t i = 0; i < a.Tracks().size() && i < current.targets.size(); ++i)
        if (!blended[i])
            if (SceneObject* target = current.targets[i].Get())
                AnimationClip::ApplyValue(a.Tracks()[i], *target, a.Sample(i, timeA));
}

const std::string& Animator::CurrentStateName() const
{
    const auto* s = StateAt(current.state);
    return s ? s->name : NoState;
}

int Animator::CurrentStateHash() const
{
    const auto* s = StateAt(current.state);
    return s ? s->hash : 0;
}

const std::string& Animator::NextStateName() const
{
    const auto* s = StateAt(fadeTo.state);
    return s ? s->name : NoState;
}

float Animator::NormalizedTime() const { return Normalized(current); }

float Animator::StateLength() const { return current.clip ? current.clip->Length() : 0.0f; }

const AnimationClip* Animator::CurrentClip() const { return current.clip.get(); }

const AnimationClip* Animator::StateClip(std::string_view state) const
{
    return EffectiveClip(controller ? controller->FindState(state) : -1).get();
}

void Animator::SetOverride(std::string_view originalClipName, std::shared_ptr<const AnimationClip> replacement)
{
    if (replacement)
        overrides[std::string(originalClipName)] = std::move(replacement);
    else if (const auto it = overrides.find(originalClipName); it != overrides.end())
        overrides.erase(it);
    Refresh(current);
    Refresh(fadeTo);
}

void Animator::ClearOverrides()
{
    overrides.clear();
    Refresh(current);
    Refresh(fadeTo);
}

float* Animator::Parameter(std::string_view name)
{
    const int index = controller ? controller->FindParameter(name) : -1;
    if (index < 0) {
        Log::Warning("Animator on '" + Object().Name() + "': no parameter '" + std::string(name) + "'");
        return nullptr;
    }
    return &parameters[size_t(index)];
}

const float* Animator::Parameter(std::string_view name) const
{
    const int index = controller ? controller->FindParameter(name) : -1;
    if (index < 0) {
        Log::Warning("Animator on '" + Object().Name() + "': no parameter '" + std::string(name) + "'");
        return nullptr;
    }
    return &parameters[size_t(index)];
}

void Animator::SetBool(std::string_view name, bool value)
{
    if (float* p = Parameter(name))
        *p = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const
{
    const float* p = Parameter(name);
    return p && *p != 0;
}

void Animator::SetFloat(std::string_view name, float value)
{
    if (float* p = Parameter(name))
        *p = value;
}

float Animator::GetFloat(std::string_view name) const
{
    const float* p = Parameter(name);
    return p ? *p : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value)
{
    if (float* p = Parameter(name))
        *p = float(value);
}

int Animator::GetInteger(std::string_view name) const
{
    const float* p = Parameter(name);
    return p ? int(*p) : 0;
}

void Animator::SetTrigger(std::string_view name) { SetBool(name, true); }

void Animator::ResetTrigger(std::string_view name) { SetBool(name, false); }

int Animator::StringToHash(std::string_view name)
{
    // FNV-1a: stable across runs and machines, so hashes may be stored in content.
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

bool Animator::IsSeen() const { return AnyRendererSeen(Object()); }

void Animator::AdvanceAll(float deltaTime)
{
    auto& live = Live();
    const size_t count = live.size();
    for (size_t i = 0; i < count && i < live.size(); ++i)
        if (live[i]->IsActiveAndEnabled() && (live[i]->cullingMode == CullingMode::AlwaysAnimate || live[i]->IsSeen()))
            live[i]->Update(deltaTime);
}

} // namespace engine
