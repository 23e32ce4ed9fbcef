#include "engine/animation/Animation.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// Every player alive, in creation order, so a frame advances them in a repeatable order.
std::vector<Animation*>& Live()
{
    static std::vector<Animation*> live;
    return live;
}

const std::string NoClip;

// What a copy takes over from its original: each clip under the name it plays by.
using SharedClips = std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>>;

bool SameTrack(const AnimationClip::Track& a, const AnimationClip::Track& b)
{
    return a.path == b.path && a.property == b.property && a.name == b.name;
}

} // namespace

Animation::Animation() { Live().push_back(this); }

Animation::~Animation()
{
    auto& live = Live();
    live.erase(std::find(live.begin(), live.end(), this));
}

void Animation::ReadFields(FieldReader& fields)
{
    std::vector<std::string> paths;
    fields.Read("clips", paths);
    for (const auto& path : paths)
        if (!AddClip(path))
            fields.Report("clips", "no clip '" + path + "'");
    std::string path;
    if (fields.Read("clip", path)) {
        if (const auto clip = AnimationClip::Load(path)) {
            if (!HasClip(clip->Name()))
                AddClip(clip);
            defaultClip = clip->Name();
        } else {
            fields.Report("clip", "no clip '" + path + "'");
        }
    }
    fields.Read("playAutomatically", playAutomatically);
    SharedClips shared;
    if (fields.ReadShared("sharedClips", shared))
        for (auto& [name, clip] : shared)
            AddClip(std::move(clip), name);
    fields.ReadShared("sharedDefaultClip", defaultClip);
}

void Animation::WriteFields(FieldWriter& fields) const
{
    SharedClips shared;
    for (const auto& state : states)
        shared.emplace_back(state->name, state->clip);
    fields.WriteShared("sharedClips", std::move(shared));
    fields.WriteShared("sharedDefaultClip", defaultClip);
    fields.Write("playAutomatically", playAutomatically);
}

bool Animation::AddClip(std::string_view path)
{
    auto clip = AnimationClip::Load(path);
    if (!clip)
        return false;
    AddClip(std::move(clip));
    return true;
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name)
{
    if (!clip)
        return;
    if (name.empty())
        name = clip->Name();
    if (defaultClip.empty())
        defaultClip = name;
    if (State* existing = Find(name)) {
        existing->clip = std::move(clip);
        existing->bound = false;
        return;
    }
    auto state = std::make_unique<State>();
    state->name = std::move(name);
    state->clip = std::move(clip);
    states.push_back(std::move(state));
}

bool Animation::HasClip(std::string_view name) const { return Find(name) != nullptr; }

const AnimationClip* Animation::GetClip(std::string_view name) const
{
    const State* state = Find(name);
    return state ? state->clip.get() : nullptr;
}

Animation::State* Animation::Find(std::string_view name)
{
    for (auto& state : states)
        if (state->name == name)
            return state.get();
    return nullptr;
}

const Animation::State* Animation::Find(std::string_view name) const
{
    for (const auto& state : states)
        if (state->name == name)
            return state.get();
    return nullptr;
}

Animation::State* Animation::Named(std::string_view name, const char* action)
{
    State* state = Find(name);
    if (!state)
        Log::Warning("Animation on '" + Object().Name() + "': no clip '" + std::string(name) + "' to " + action);
    return state;
}

void Animation::Bind(State& state)
{
    if (state.bound)
        return;
    state.clip->Bind(Object(), state.targets);
    state.bound = true;
}

bool Animation::Play(std::string_view name)
{
    State* state = Named(name.empty() ? std::string_view(defaultClip) : name, "play");
    if (!state)
        return false;
    queue.clear();
    fadingFrom.clear();
    for (auto& other : states)
        other->time = 0;
    // Paths are looked up again on each play, so a rebuilt hierarchy is picked up.
    state->bound = false;
    current = state->name;
    playing = true;
    return true;
}

bool Animation::CrossFade(std::string_view name, float seconds)
{
    State* state = Named(name, "cross-fade to");
    if (!state)
        return false;
    if (playing && current == name)
        return true;
    State* from = playing && seconds > 0 ? Find(current) : nullptr;
    const float fromTime = from ? from->time : 0;
    Play(name);
    if (from) {
        from->time = fromTime;
        fadingFrom = from->name;
        fadeElapsed = 0;
        fadeTime = seconds;
    }
    return true;
}

bool Animation::PlayQueued(std::string_view name)
{
    if (!Named(name, "queue"))
        return false;
    if (!playing)
        return Play(name);
    queue.emplace_back(name);
    return true;
}

void Animation::Sample()
{
    State* state = playing ? Find(current) : nullptr;
    if (!state)
        return;
    Bind(*state);
    ApplyCurrent(*state, state->clip->WrapTime(state->time));
}

bool Animation::SampleFirstFrame(std::string_view name)
{
    State* state = Named(name, "sample");
    if (!state)
        return false;
    Bind(*state);
    state->clip->Apply(0, state->targets);
    return true;
}

void Animation::Rewind()
{
    for (auto& state : states)
        state->time = 0;
}

void Animation::Rewind(std::string_view name)
{
    if (State* state = Find(name))
        state->time = 0;
}

void Animation::Stop()
{
    playing = false;
    fadingFrom.clear();
    queue.clear();
    Rewind();
}

void Animation::Stop(std::string_view name)
{
    std::erase(queue, name);
    if (playing && current == name) {
        playing = false;
        queue.clear();
        fadingFrom.clear();
    }
    if (fadingFrom == name)
        fadingFrom.clear();
    Rewind(name);
}

bool Animation::IsPlaying() const { return playing; }

bool Animation::IsPlaying(std::string_view name) const { return playing && current == name; }

const std::string& Animation::CurrentClip() const { return playing ? current : NoClip; }

float Animation::ClipLength(std::string_view name) const
{
    const State* state = Find(name);
    return state ? state->clip->Length() : 0.0f;
}

float Animation::Time(std::string_view name) const
{
    const State* state = Find(name);
    return state ? state->time : 0.0f;
}

void Animation::SetTime(std::string_view name, float seconds)
{
    if (State* state = Named(name, "set the time of"))
        state->time = seconds;
}

float Animation::NormalizedTime(std::string_view name) const
{
    const State* state = Find(name);
    return state && state->clip->Length() > 0 ? state->time / state->clip->Length() : 0.0f;
}

void Animation::SetNormalizedTime(std::string_view name, float value)
{
    if (State* state = Named(name, "set the time of"))
        state->time = value * state->clip->Length();
}

float Animation::Speed(std::string_view name) const
{
    const State* state = Find(name);
    return state ? state->speed : 1.0f;
}

void Animation::SetSpeed(std::string_view name, float speed)
{
    if (State* state = Named(name, "set the speed of"))
        state->speed = speed;
}

void Animation::OnShown()
{
    if (playAutomatically && !playing && Find(defaultClip))
        Play(defaultClip);
}

void Animation::Advance(float deltaTime)
{
    State* state = playing ? Find(current) : nullptr;
    if (!state)
        return;
    // Event receivers may play, stop or add clips; the clip stays alive until its events are out.
    const auto clip = state->clip;
    const float from = state->time;
    state->time += deltaTime * state->speed;
    const float to = state->time;
    Bind(*state);
    AdvanceFade(deltaTime);
    const bool forwards = state->speed >= 0;
    const bool ends = clip->WrapMode() == AnimationClip::Wrap::Once && (forwards ? to >= clip->Length() : to <= 0);
    if (!ends) {
        ApplyCurrent(*state, clip->WrapTime(to));
        if (to > from)
            clip->FireEvents(from, to, false, Object());
        return;
    }
    ApplyCurrent(*state, forwards ? clip->Length() : 0.0f);
    Finish(*state);
    if (forwards)
        clip->FireEvents(from, clip->Length(), true, Object());
}

// A clip that played once stops at its end; the next queued clip starts at once from its first frame.
void Animation::Finish(State& state)
{
    playing = false;
    fadingFrom.clear();
    state.time = 0;
    if (queue.empty())
        return;
    const std::string next = queue.front();
    queue.pop_front();
    std::deque<std::string> rest = std::move(queue);
    if (Play(next)) {
        queue = std::move(rest);
        Sample();
    }
}

void Animation::AdvanceFade(float deltaTime)
{
    State* from = fadingFrom.empty() ? nullptr : Find(fadingFrom);
    fadeElapsed += deltaTime;
    if (!from || fadeElapsed >= fadeTime) {
        fadingFrom.clear();
        return;
    }
    from->time += deltaTime * from->speed;
}

void Animation::ApplyCurrent(State& state, float clipTime)
{
    State* from = fadingFrom.empty() ? nullptr : Find(fadingFrom);
    if (!from) {
        state.clip->Apply(clipTime, state.targets);
        return;
    }
    Bind(*from);
    const AnimationClip& old = *from->clip;
    const float oldTime = old.WrapMode() == AnimationClip::Wrap::Once ? std::min(from->time, old.Length()) : old.WrapTime(from->time);
    old.Apply(oldTime, from->targets);
    const float weight = std::clamp(fadeElapsed / fadeTime, 0.0f, 1.0f);
    const auto& tracks = state.clip->Tracks();
    for (size_t i = 0; i < tracks.size() && i < state.targets.size(); ++i) {
        SceneObject* target = state.targets[i].Get();
        if (!target)
            continue;
        const AnimationClip::Track& track = tracks[i];
        const Vec4 value = state.clip->Sample(i, clipTime);
        Node& node = target->GetNode();
        switch (track.property) {
        case AnimationClip::Property::Position: node.SetLocalPosition(math::Lerp(node.LocalPosition(), Vec3(value), weight)); continue;
        case AnimationClip::Property::Scale: node.SetLocalScale(math::Lerp(node.LocalScale(), Vec3(value), weight)); continue;
        case AnimationClip::Property::Rotation:
            node.SetLocalRotation(math::Slerp(node.LocalRotation(), math::Euler(Vec3(value)), weight));
            continue;
        default: break;
        }
        const auto& oldTracks = old.Tracks();
        const auto match = std::find_if(oldTracks.begin(), oldTracks.end(), [&](const auto& t) { return SameTrack(t, track); });
        const bool mixes = match != oldTracks.end() && track.property != AnimationClip::Property::Active;
        const Vec4 mixed = mixes ? glm::mix(old.Sample(size_t(match - oldTracks.begin()), oldTime), value, weight) : value;
        AnimationClip::ApplyValue(track, *target, mixed);
    }
}

void Animation::AdvanceAll(float deltaTime)
{
    auto& live = Live();
    // Players made by an event this frame start advancing next frame. One that plays nothing has nothing to
    // advance: asked first, it spares reaching its object.
    const size_t count = live.size();
    for (size_t i = 0; i < count && i < live.size(); ++i)
        if (live[i]->playing && live[i]->IsActiveAndEnabled())
            live[i]->Advance(deltaTime);
}

void RegisterAnimationComponents()
{
    ComponentRegistry::Register<Animation>("Animation");
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
}

} // namespace engine
