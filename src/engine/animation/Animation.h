#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/scene/Component.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The player of named clips on any object: one clip plays at a time, others may queue behind it.
// Players advance together in Animation::AdvanceAll, once per frame in the Update phase.
//
// Content fields: "clips" (clip paths; each is known by its clip name), "clip" (path of the default
// clip, added when not listed), "playAutomatically" (bool, true: the default clip plays each time the
// object is shown).
class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    void ReadFields(FieldReader& fields) override;
    // A copy shares the original's clips under their names.
    void WriteFields(FieldWriter& fields) const override;

    // Adds the clip at a content path under its clip name; false (logged) when it cannot be loaded.
    bool AddClip(std::string_view path);
    // Adds a clip under a name (its clip name when empty), replacing one of the same name.
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    bool HasClip(std::string_view name) const;
    const AnimationClip* GetClip(std::string_view name) const;
    const std::string& DefaultClip() const { return defaultClip; }
    void SetDefaultClip(std::string name) { defaultClip = std::move(name); }
    void SetPlayAutomatically(bool value) { playAutomatically = value; }

    // Stops every other clip and the queue, and plays this one from its start (the default clip when
    // the name is empty). Nothing is applied until the next advance or Sample. False for an unknown name.
    bool Play(std::string_view name = {});
    // Plays the clip from its start and blends it in over seconds while the clip that played goes on
    // under it: positions, scales and named values of a track both clips drive mix linearly, rotations
    // by the shorter arc; a track only the old clip drives holds its last value. Nothing playing or no
    // time is a Play; the clip that already plays goes on. The old clip fires no events while it fades.
    bool CrossFade(std::string_view name, float seconds);
    // Plays the clip once the current one has ended (at once when nothing plays).
    bool PlayQueued(std::string_view name);
    // Applies the playing clip at its current time now.
    void Sample();
    // Applies a clip's values at time 0 without playing it or changing what plays.
    bool SampleFirstFrame(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    // Stopping rewinds and empties the queue; the values the clip last applied stay.
    void Stop();
    void Stop(std::string_view name);

    bool IsPlaying() const;
    // A cross-fade is under way.
    bool IsFading() const { return !fadingFrom.empty(); }
    bool IsPlaying(std::string_view name) const;
    const std::string& CurrentClip() const;
    // Seconds; 0 for an unknown name.
    float ClipLength(std::string_view name) const;
    // Seconds since the clip's start, counting every loop.
    float Time(std::string_view name) const;
    void SetTime(std::string_view name, float seconds);
    // Time over length: 2.5 in the middle of the third loop.
    float NormalizedTime(std::string_view name) const;
    void SetNormalizedTime(std::string_view name, float value);
    float Speed(std::string_view name) const;
    void SetSpeed(std::string_view name, float speed);

    // Advances every active player by the frame's game time, applies its values and fires its events.
    static void AdvanceAll(float deltaTime);

protected:
    void OnShown() override;

private:
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        AnimationClip::Targets targets;
        bool bound = false;
        float time = 0;
        float speed = 1;
    };

    State* Find(std::string_view name);
    const State* Find(std::string_view name) const;
    State* Named(std::string_view name, const char* action);
    void Bind(State& state);
    void Advance(float deltaTime);
    void Finish(State& state);
    void AdvanceFade(float deltaTime);
    // The playing clip at its time, mixed over the clip fading out.
    void ApplyCurrent(State& state, float clipTime);

    std::vector<std::unique_ptr<State>> states;
    std::string defaultClip;
    std::string current;
    bool playing = false;
    bool playAutomatically = true;
    std::deque<std::string> queue;
    std::string fadingFrom;
    float fadeElapsed = 0;
    float fadeTime = 0;
};

// Registers Animation, Animator and ParticleSystem with the ComponentRegistry under those names.
void RegisterAnimationComponents();

} // namespace engine
