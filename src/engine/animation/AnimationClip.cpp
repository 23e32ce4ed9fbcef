#include "engine/animation/AnimationClip.h"

#include "engine/animation/AnimatedProperty.h"
#include "engine/animation/AnimationEventReceiver.h"
#include "engine/base/Log.h"
#include "engine/base/NoThrow.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Enough for any real frame; a stalled frame of thousands of cycles fires no more than this many.
constexpr long MaxEventCycles = 1000;

using ClipCache = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;

ClipCache& Cache()
{
    static ClipCache cache;
    return cache;
}

std::string LastSegment(std::string_view path)
{
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

AnimationClip::Property PropertyNamed(const std::string& name, bool& named)
{
    using P = AnimationClip::Property;
    static const std::map<std::string, P, std::less<>> builtIn {
        {"position", P::Position}, {"rotation", P::Rotation}, {"scale", P::Scale}, {"active", P::Active}};
    const auto it = builtIn.find(name);
    named = it == builtIn.end();
    if (!named)
        return it->second;
    return name == "color" ? P::Color : P::Float;
}

void ReadValue(FieldReader& f, AnimationClip::Property property, Vec4& out)
{
    using P = AnimationClip::Property;
    if (!f.Has("value")) {
        f.Report("value", "missing");
        return;
    }
    switch (property) {
    case P::Position:
    case P::Rotation:
    case P::Scale: {
        Vec3 v(0);
        if (f.Read("value", v))
            out = Vec4(v, 0);
        return;
    }
    case P::Active: {
        bool on = false;
        if (f.Read("value", on))
            out = Vec4(on ? 1.0f : 0.0f);
        return;
    }
    case P::Float: {
        float v = 0;
        if (f.Read("value", v))
            out = Vec4(v);
        return;
    }
    case P::Color: {
        Rgba c;
        if (f.Read("value", c))
            out = Vec4(c.r, c.g, c.b, c.a);
        return;
    }
    }
}

AnimationClip::Key ReadKey(FieldReader& f, AnimationClip::Property property)
{
    AnimationClip::Key key;
    f.Read("time", key.time);
    ReadValue(f, property, key.value);
    std::string ease;
    if (f.Read("ease", ease)) {
        if (const auto known = Easing::FromName(ease))
            key.ease = *known;
        else
            f.Report("ease", "unknown ease '" + ease + "'");
    }
    return key;
}

AnimationClip::Track ReadTrack(FieldReader& f)
{
    AnimationClip::Track track;
    f.Read("path", track.path);
    std::string property;
    if (!f.Read("property", property)) {
        f.Report("property", "missing");
        return track;
    }
    bool named = false;
    track.property = PropertyNamed(property, named);
    if (named) {
        track.name = property;
        f.ReadEnum("type", track.property,
            {{"float", AnimationClip::Property::Float}, {"color", AnimationClip::Property::Color}});
    }
    f.ReadList("keys", [&](FieldReader& k) { track.keys.push_back(ReadKey(k, track.property)); });
    if (track.keys.empty())
        f.Report("keys", "a track needs at least one key");
    return track;
}

std::shared_ptr<const AnimationClip> Parse(std::string_view path, const nlohmann::json& document)
{
    FieldReader top(document, "clip '" + std::string(path) + "'", nullptr, nullptr);
    std::string name = LastSegment(path);
    top.Read("name", name);
    float length = -1;
    top.Read("length", length);
    auto wrap = AnimationClip::Wrap::Once;
    top.ReadEnum("wrap", wrap,
        {{"once", AnimationClip::Wrap::Once}, {"loop", AnimationClip::Wrap::Loop},
            {"pingPong", AnimationClip::Wrap::PingPong}, {"clampForever", AnimationClip::Wrap::ClampForever}});
    std::vector<AnimationClip::Track> tracks;
    top.ReadList("tracks", [&](FieldReader& f) { tracks.push_back(ReadTrack(f)); });
    std::vector<AnimationClip::Event> events;
    top.ReadList("events", [&](FieldReader& f) {
        AnimationClip::Event event;
        f.Read("time", event.time);
        if (!f.Read("function", event.function))
            f.Report("function", "missing");
        events.push_back(std::move(event));
    });
    top.ReportUnknown({});

    // Without a stated length the clip lasts until its last key or event.
    if (length < 0) {
        length = 0;
        for (const auto& track : tracks)
            for (const auto& key : track.keys)
                length = std::max(length, key.time);
        for (const auto& event : events)
            length = std::max(length, event.time);
    }
    auto clip = std::make_shared<AnimationClip>(name, length, wrap);
    for (auto& track : tracks)
        clip->AddTrack(std::move(track));
    for (auto& event : events)
        clip->AddEvent(std::move(event));
    return clip;
}

} // namespace

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path)
{
    auto& cache = Cache();
    if (const auto it = cache.find(path); it != cache.end())
        return it->second;
    const auto text = Resources::LoadText(path);
    if (!text) {
        Log::Warning("Animation clip '" + std::string(path) + "' not found");
        return nullptr;
    }
    const auto document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Log::Error("Animation clip '" + std::string(path) + "' is not a JSON object");
        return nullptr;
    }
    auto clip = NoThrow("Animation clip '" + std::string(path) + "'", [&] { return Parse(path, document); });
    cache.emplace(std::string(path), clip);
    return clip;
}

void AnimationClip::Reset() { Cache().clear(); }

AnimationClip::AnimationClip(std::string name, float length, Wrap wrap)
    : name(std::move(name)), length(std::max(0.0f, length)), wrap(wrap)
{
}

void AnimationClip::AddTrack(Track track)
{
    std::stable_sort(track.keys.begin(), track.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    tracks.push_back(std::move(track));
}

void AnimationClip::AddEvent(Event event)
{
    const auto at = std::upper_bound(events.begin(), events.end(), event.time,
        [](float t, const Event& e) { return t < e.time; });
    events.insert(at, std::move(event));
}

float AnimationClip::WrapTime(float time) const
{
    if (length <= 0)
        return 0;
    switch (wrap) {
    case Wrap::Loop: return math::Repeat(time, length);
    case Wrap::PingPong: return math::PingPong(time, length);
    case Wrap::Once:
    case Wrap::ClampForever: break;
    }
    return math::Clamp(time, 0.0f, length);
}

Vec4 AnimationClip::Sample(size_t track, float clipTime) const
{
    const auto& keys = tracks[track].keys;
    if (keys.empty())
        return Vec4(0);
    if (clipTime <= keys.front().time)
        return keys.front().value;
    if (clipTime >= keys.back().time)
        return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), clipTime, [](float t, const Key& k) { return t < k.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    const float u = (clipTime - a.time) / (b.time - a.time);
    const Ease ease = tracks[track].property == Property::Active ? Ease::Step : a.ease;
    const float e = Easing::Evaluate(ease, u);
    return a.value * (1.0f - e) + b.value * e;
}

AnimationClip::Targets AnimationClip::Bind(SceneObject& root) const
{
    Targets targets;
    Bind(root, targets);
    return targets;
}

void AnimationClip::Bind(SceneObject& root, Targets& targets) const
{
    targets.clear();
    targets.reserve(tracks.size());
    for (const auto& track : tracks) {
        Node* node = track.path.empty() ? &root.GetNode() : root.GetNode().Find(track.path);
        if (!node)
            Log::Warning("Animation clip '" + name + "': no object '" + track.path + "' below '" + root.Name() + "'");
        targets.emplace_back(node ? &node->Object() : nullptr);
    }
}

void AnimationClip::Apply(float clipTime, const Targets& targets) const
{
    const size_t count = std::min(tracks.size(), targets.size());
    // Tracks on one object usually sit together; its handle is looked up once for the run.
    HandleId lastId;
    SceneObject* last = nullptr;
    for (size_t i = 0; i < count; ++i) {
        if (i == 0 || !(targets[i].Id() == lastId)) {
            lastId = targets[i].Id();
            last = targets[i].Get();
        }
        if (last)
            ApplyValue(tracks[i], *last, Sample(i, clipTime));
    }
}

void AnimationClip::ApplyValue(const Track& track, SceneObject& target, Vec4 value)
{
    switch (track.property) {
    case Property::Position: target.GetNode().SetLocalPosition(Vec3(value)); return;
    case Property::Rotation: target.GetNode().SetLocalEulerAngles(Vec3(value)); return;
    case Property::Scale: target.GetNode().SetLocalScale(Vec3(value)); return;
    case Property::Active: target.SetActive(value.x >= 0.5f); return;
    case Property::Float: AnimatedProperty::SetFloat(target, track.name, value.x); return;
    case Property::Color: AnimatedProperty::SetColor(target, track.name, Rgba {value.x, value.y, value.z, value.w}); return;
    }
}

void AnimationClip::CollectEvents(float from, float to, bool includeEnd, Wrap playedAs, std::vector<std::string>& out) const
{
    const auto fires = [&](float at) { return at >= from && (at < to || (includeEnd && at <= to)); };
    const bool cyclic = (playedAs == Wrap::Loop || playedAs == Wrap::PingPong) && length > 0;
    if (!cyclic) {
        for (const auto& event : events)
            if (fires(event.time))
                out.push_back(event.function);
        return;
    }
    const auto first = long(std::floor(from / length));
    const auto last = std::min(long(std::floor(to / length)), first + MaxEventCycles);
    for (long cycle = first; cycle <= last; ++cycle) {
        const bool reversed = playedAs == Wrap::PingPong && cycle % 2 != 0;
        const float start = float(cycle) * length;
        for (size_t i = 0; i < events.size(); ++i) {
            const Event& event = events[reversed ? events.size() - 1 - i : i];
            // A ping-pong turn point belongs to the leg that ends there, so it fires once.
            const bool atTurn = playedAs == Wrap::PingPong && cycle > first && event.time == (reversed ? length : 0.0f);
            const float at = start + (reversed ? length - event.time : event.time);
            if (!atTurn && fires(at))
                out.push_back(event.function);
        }
    }
}

void AnimationClip::FireEvents(float from, float to, bool includeEnd, SceneObject& receiver) const
{
    FireEvents(from, to, includeEnd, receiver, wrap);
}

void AnimationClip::FireEvents(float from, float to, bool includeEnd, SceneObject& receiver, Wrap playedAs) const
{
    if (events.empty())
        return;
    std::vector<std::string> due;
    CollectEvents(from, to, includeEnd, playedAs, due);
    if (due.empty())
        return;
    // Receivers may add or remove components while they hear an event.
    std::vector<Handle<Component>> receivers;
    for (const auto& component : receiver.Components())
        if (dynamic_cast<AnimationEventReceiver*>(component.get()))
            receivers.emplace_back(component.get());
    for (const auto& function : due)
        for (const auto& handle : receivers)
            if (auto* r = dynamic_cast<AnimationEventReceiver*>(handle.Get()))
                r->OnAnimationEvent(function);
}

} // namespace engine
