#include "engine/animation/Animation.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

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
    state.targets = state.clip->Bind(Object());
    state.bound = true;
}

bool Animation::Play(std::string_view name)
{
    State* state = Named(name.empty() ? std::string_view(defaultClip) : name, "play");
    if (!state)
        return false;
    queue.clear();
    for (auto& other : states)
        other->time = 0;
    // Paths are looked up again on each play, so a rebuilt hierarchy is picked up.
    state->bound = false;
    current = state->name;
    playing = true;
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
    state->clip->Apply(state->clip->WrapTime(state->time), state->targets);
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
    queue.clear();
    Rewind();
}

void Animation::Stop(std::string_view name)
{
    std::erase(queue, name);
    if (playing && current == name) {
        playing = false;
        queue.clear();
    }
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
    const bool forwards = state->speed >= 0;
    const bool ends = clip->WrapMode() == AnimationClip::Wrap::Once && (forwards ? to >= clip->Length() : to <= 0);
    if (!ends) {
        clip->Apply(clip->WrapTime(to), state->targets);
        if (to > from)
            clip->FireEvents(from, to, false, Object());
        return;
    }
    clip->Apply(forwards ? clip->Length() : 0.0f, state->targets);
    Finish(*state);
    if (forwards)
        clip->FireEvents(from, clip->Length(), true, Object());
}

// A clip that played once stops at its end; the next queued clip starts at once from its first frame.
void Animation::Finish(State& state)
{
    playing = false;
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

void Animation::AdvanceAll(float deltaTime)
{
    auto& live = Live();
    // Players made by an event this frame start advancing next frame.
    const size_t count = live.size();
    for (size_t i = 0; i < count && i < live.size(); ++i)
        if (live[i]->IsActiveAndEnabled())
            live[i]->Advance(deltaTime);
}

void RegisterAnimationComponents()
{
    ComponentRegistry::Register<Animation>("Animation");
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
}

} // namespace engine
