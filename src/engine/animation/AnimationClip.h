#pragma once

#include "engine/base/Easing.h"
#include "engine/base/Handle.h"
#include "engine/base/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// Keyframed tracks on node paths below an animated object, with events, loaded as content
// (docs/ANIMATION.md). Sampling is a pure function of time; players hold the clock.
class AnimationClip {
public:
    enum class Wrap { Once, Loop, PingPong, ClampForever };
    // Named values are delivered through AnimatedProperty: floats (component fields, "alpha") or colours.
    enum class Property { Position, Rotation, Scale, Active, Float, Color };

    // A key's ease shapes the segment from this key to the next.
    struct Key {
        float time = 0;
        Vec4 value {0};
        Ease ease = Ease::Linear;
    };
    struct Track {
        std::string path; // "" for the animated object itself, "ANIM/BTN_START" below it
        Property property = Property::Position;
        std::string name; // the named value of Float and Color tracks
        std::vector<Key> keys;
    };
    struct Event {
        float time = 0;
        std::string function;
    };
    // The object each track drives, resolved once below a root (null where the path is missing).
    using Targets = std::vector<Handle<SceneObject>>;

    // A clip from a content file, parsed once and kept; null (logged) when missing or malformed.
    static std::shared_ptr<const AnimationClip> Load(std::string_view path);
    static void Reset();

    AnimationClip(std::string name, float length, Wrap wrap);

    // Keys and events are kept sorted by time.
    void AddTrack(Track track);
    void AddEvent(Event event);

    const std::string& Name() const { return name; }
    float Length() const { return length; }
    Wrap WrapMode() const { return wrap; }
    const std::vector<Track>& Tracks() const { return tracks; }
    const std::vector<Event>& Events() const { return events; }

    // A playhead time (seconds since the start, any size) mapped into 0..Length by the wrap mode.
    float WrapTime(float time) const;
    // One track's value at a clip time: Euler degrees for rotations, 0 or 1 for active.
    Vec4 Sample(size_t track, float clipTime) const;

    // Logs a warning for each path that names nothing.
    Targets Bind(SceneObject& root) const;
    // The same into targets, emptied first: a clip played again on its object allocates nothing.
    void Bind(SceneObject& root, Targets& targets) const;
    // Applies every track at a clip time.
    void Apply(float clipTime, const Targets& targets) const;
    static void ApplyValue(const Track& track, SceneObject& target, Vec4 value);

    // Delivers to the AnimationEventReceiver components of receiver the events the playhead passed going
    // forwards from `from` up to `to` (playhead times, as given to WrapTime): those at `from` fire, those
    // at `to` only with includeEnd.
    void FireEvents(float from, float to, bool includeEnd, SceneObject& receiver) const;
    // The same for a clip played with another wrap mode (an animator state that loops a clip or not).
    void FireEvents(float from, float to, bool includeEnd, SceneObject& receiver, Wrap playedAs) const;

private:
    void CollectEvents(float from, float to, bool includeEnd, Wrap playedAs, std::vector<std::string>& out) const;

    std::string name;
    float length;
    Wrap wrap;
    std::vector<Track> tracks;
    std::vector<Event> events;
};

} // namespace engine
