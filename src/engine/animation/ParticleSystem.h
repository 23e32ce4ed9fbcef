#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Material;

// Particles emitted over time, in bursts or one by one, and simulated on the headless side: the
// window backend only draws what Particles() holds. Systems advance together in
// ParticleSystem::AdvanceAll, once per frame in the Update phase; random start values come from
// engine::Random, so a seed replays a system exactly.
//
// Content fields: see docs/ANIMATION.md ("duration", "looping", "playOnAwake", "startLifetime",
// "startSpeed", "startSize", "startColor" with optional "...Max" partners, "gravityModifier", "drag",
// "simulationSpace", "maxParticles", "rateOverTime", "bursts", "shape").
class ParticleSystem : public Component {
public:
    // Bounds on what content may ask for, each applied with a warning: a run shorter than
    // MinDuration would loop without end, and one system never holds more than MaxParticles.
    static constexpr float MinDuration = 0.01f;
    static constexpr int MaxParticles = 10000;
    static constexpr float MaxRateOverTime = 100000;

    // A start value: constant when min equals max, else uniform between them.
    struct Range {
        float min = 0;
        float max = 0;
        float Draw() const;
    };
    struct ColorRange {
        Rgba min {1, 1, 1, 1};
        Rgba max {1, 1, 1, 1};
        Rgba Draw() const;
    };
    enum class Space { Local, World };
    // Sphere: from inside a ball, outwards. Cone: from a disc facing local +z, spreading by the angle.
    enum class Shape { Sphere, Cone };
    struct Burst {
        float time = 0;
        int count = 0;
    };
    struct Settings {
        float duration = 5;
        bool looping = true;
        bool playOnAwake = true;
        Range startLifetime {5, 5};
        Range startSpeed {5, 5};
        Range startSize {1, 1};
        ColorRange startColor;
        float gravityModifier = 0; // times Physics::gravity
        float drag = 0; // fraction of the speed lost per second
        Space simulationSpace = Space::Local;
        int maxParticles = 1000;
        float rateOverTime = 10;
        std::vector<Burst> bursts;
        Shape shape = Shape::Cone;
        float shapeRadius = 1;
        float shapeAngle = 25; // degrees
        // Factors on the start size and colour, from a particle's birth (start) to its death (end).
        Range sizeOverLifetime {1, 1};
        ColorRange colorOverLifetime;
        // What the window draws each particle with, as a quad facing the camera; none draws nothing.
        std::shared_ptr<Material> material;
    };
    // Position and velocity are in the simulation space: local to the system's node, or world.
    struct Particle {
        Vec3 position {0};
        Vec3 velocity {0};
        float size = 1;
        Rgba color;
        float lifetime = 1;
        float remaining = 1;
    };
    // Values left empty come from the settings and the shape.
    struct EmitParams {
        std::optional<Vec3> position;
        std::optional<Vec3> velocity;
        std::optional<float> size;
        std::optional<Rgba> color;
        std::optional<float> lifetime;
    };
    using Stopped = std::function<void(ParticleSystem&)>;

    ParticleSystem();
    ~ParticleSystem() override;

    void ReadFields(FieldReader& fields) override;
    const Settings& GetSettings() const { return settings; }
    // Values out of bounds are brought within them, with a warning.
    void SetSettings(Settings value);

    // Starts emitting from the beginning of the duration (resumes when paused; nothing while playing).
    void Play(bool withChildren = true);
    // Stops emitting; live particles play out unless cleared.
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);

    // Emits now, whether playing or not; particles beyond maxParticles are dropped.
    void Emit(int count);
    void Emit(const EmitParams& params, int count = 1);

    // Playing from Play until Stop, or until the last particle of a non-looping run dies.
    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return emitting; }
    bool IsPaused() const { return paused; }
    // Emitting or holding particles, this system or (withChildren) any below it.
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return int(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    // A particle's size and colour now: its start values times the factors over its lifetime.
    float CurrentSize(const Particle& particle) const;
    Rgba CurrentColor(const Particle& particle) const;
    // Seconds into the current run of the duration.
    float Time() const { return time; }

    // A new object under parent with this object's name, layer and local placement, carrying these
    // settings, and the same for every descendant (only particle systems are copied, not other
    // components or live particles).
    ParticleSystem& Clone(Node* parent) const;

    // Called once a played system has stopped emitting and its last particle has died.
    void SetStoppedListener(Stopped listener) { stopped = std::move(listener); }

    // Pulls each particle by Physics::gravity times its system's gravity modifier.
    static void AdvanceAll(float deltaTime);

protected:
    void OnShown() override;

private:
    // This system, with the systems below it when asked, in a list kept between calls: the loops over it
    // call nothing that asks again.
    const std::vector<ParticleSystem*>& Family(bool withChildren);
    void Advance(float deltaTime);
    void Simulate(float deltaTime);
    void EmitOverTime(float deltaTime);
    void EmitBursts(float from, float to);
    Particle Spawn(const EmitParams& params) const;
    static void Bound(Settings& value, const std::string& where);

    Settings settings;
    std::vector<Particle> particles;
    float time = 0;
    float emissionCarry = 0;
    bool playing = false;
    bool emitting = false;
    bool paused = false;
    bool notifyWhenDone = false;
    Stopped stopped;
};

} // namespace engine
