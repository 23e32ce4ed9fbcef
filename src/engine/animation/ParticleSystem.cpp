#include "engine/animation/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Every system alive, in creation order, so a seed replays the same draws.
std::vector<ParticleSystem*>& Live()
{
    static std::vector<ParticleSystem*> live;
    return live;
}

void ReadRange(FieldReader& f, const std::string& key, ParticleSystem::Range& range)
{
    if (f.Read(key, range.min))
        range.max = range.min;
    f.Read(key + "Max", range.max);
}

void ReadColorRange(FieldReader& f, const std::string& key, ParticleSystem::ColorRange& range)
{
    if (f.Read(key, range.min))
        range.max = range.min;
    f.Read(key + "Max", range.max);
}

// Copies source and its descendants under parent; match becomes the copy of original.
void CloneTree(const SceneObject& source, Node* parent, const ParticleSystem& original, ParticleSystem*& match)
{
    SceneObject& copy = SceneObject::Create(source.Name(), parent);
    // Built inactive, so the copies start only once their settings are in.
    copy.SetActive(false);
    copy.SetLayer(source.Layer());
    copy.SetTag(source.Tag());
    const Node& from = source.GetNode();
    copy.GetNode().SetLocalPosition(from.LocalPosition());
    copy.GetNode().SetLocalRotation(from.LocalRotation());
    copy.GetNode().SetLocalScale(from.LocalScale());
    for (const ParticleSystem* system : source.GetComponents<ParticleSystem>()) {
        auto& made = copy.AddComponent<ParticleSystem>();
        made.SetSettings(system->GetSettings());
        if (system == &original)
            match = &made;
    }
    for (const Node* child : from.Children())
        CloneTree(child->Object(), &copy.GetNode(), original, match);
    copy.SetActive(source.ActiveSelf());
}

} // namespace

float ParticleSystem::Range::Draw() const { return min == max ? min : Random::Range(min, max); }

Rgba ParticleSystem::ColorRange::Draw() const { return min == max ? min : math::Lerp(min, max, Random::Value()); }

ParticleSystem::ParticleSystem() { Live().push_back(this); }

ParticleSystem::~ParticleSystem()
{
    auto& live = Live();
    live.erase(std::find(live.begin(), live.end(), this));
}

void ParticleSystem::ReadFields(FieldReader& f)
{
    f.Read("duration", settings.duration);
    f.Read("looping", settings.looping);
    f.Read("playOnAwake", settings.playOnAwake);
    ReadRange(f, "startLifetime", settings.startLifetime);
    ReadRange(f, "startSpeed", settings.startSpeed);
    ReadRange(f, "startSize", settings.startSize);
    ReadColorRange(f, "startColor", settings.startColor);
    f.Read("gravityModifier", settings.gravityModifier);
    f.Read("drag", settings.drag);
    f.ReadEnum("simulationSpace", settings.simulationSpace, {{"local", Space::Local}, {"world", Space::World}});
    f.Read("maxParticles", settings.maxParticles);
    f.Read("rateOverTime", settings.rateOverTime);
    f.ReadList("bursts", [this](FieldReader& b) {
        Burst burst;
        b.Read("time", burst.time);
        b.Read("count", burst.count);
        settings.bursts.push_back(burst);
    });
    f.ReadObject("shape", [this](FieldReader& s) {
        s.ReadEnum("type", settings.shape, {{"sphere", Shape::Sphere}, {"cone", Shape::Cone}});
        s.Read("radius", settings.shapeRadius);
        s.Read("angle", settings.shapeAngle);
    });
    f.ReadObject("sizeOverLifetime", [this](FieldReader& o) {
        o.Read("start", settings.sizeOverLifetime.min);
        o.Read("end", settings.sizeOverLifetime.max);
    });
    f.ReadObject("colorOverLifetime", [this](FieldReader& o) {
        o.Read("start", settings.colorOverLifetime.min);
        o.Read("end", settings.colorOverLifetime.max);
    });
    std::string material;
    if (f.Read("material", material))
        settings.material = Material::Load(material);
    Bound(settings, f.Where());
}

float ParticleSystem::CurrentSize(const Particle& particle) const
{
    const float age = particle.lifetime > 0 ? 1 - particle.remaining / particle.lifetime : 1;
    return particle.size * math::Lerp(settings.sizeOverLifetime.min, settings.sizeOverLifetime.max, age);
}

Rgba ParticleSystem::CurrentColor(const Particle& particle) const
{
    const float age = particle.lifetime > 0 ? 1 - particle.remaining / particle.lifetime : 1;
    const Rgba factor = math::Lerp(settings.colorOverLifetime.min, settings.colorOverLifetime.max, age);
    const Rgba& c = particle.color;
    return {c.r * factor.r, c.g * factor.g, c.b * factor.b, c.a * factor.a};
}

void ParticleSystem::SetSettings(Settings value)
{
    Bound(value, "ParticleSystem on '" + GetNode().Path() + "'");
    settings = std::move(value);
}

void ParticleSystem::Bound(Settings& value, const std::string& at)
{
    const std::string where = at + ": ";
    if (!(value.duration >= MinDuration)) {
        Log::Warning(where + "duration " + std::to_string(value.duration) + " raised to " + std::to_string(MinDuration) + " s");
        value.duration = MinDuration;
    }
    if (!(value.rateOverTime >= 0 && value.rateOverTime <= MaxRateOverTime)) {
        value.rateOverTime = std::clamp(value.rateOverTime, 0.0f, MaxRateOverTime);
        Log::Warning(where + "rateOverTime brought to " + std::to_string(value.rateOverTime) + " per second");
    }
    const auto count = [&](int& n, const std::string& what) {
        if (n >= 0 && n <= MaxParticles)
            return;
        n = std::clamp(n, 0, MaxParticles);
        Log::Warning(where + what + " brought to " + std::to_string(n) + " (0 to " + std::to_string(MaxParticles) + ")");
    };
    count(value.maxParticles, "maxParticles");
    for (Burst& burst : value.bursts)
        count(burst.count, "a burst's count");
}

const std::vector<ParticleSystem*>& ParticleSystem::Family(bool withChildren)
{
    static std::vector<ParticleSystem*> family;
    if (withChildren)
        Object().GetComponentsInChildren(family, true);
    else
        family.assign(1, this);
    return family;
}

void ParticleSystem::Play(bool withChildren)
{
    for (ParticleSystem* system : Family(withChildren)) {
        if (system->paused) {
            system->paused = false;
            continue;
        }
        if (system->emitting)
            continue;
        system->time = 0;
        system->emissionCarry = 0;
        system->playing = true;
        system->emitting = true;
        system->notifyWhenDone = true;
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear)
{
    for (ParticleSystem* system : Family(withChildren)) {
        system->playing = false;
        system->emitting = false;
        system->paused = false;
        if (clear)
            system->particles.clear();
    }
}

void ParticleSystem::Pause(bool withChildren)
{
    for (ParticleSystem* system : Family(withChildren))
        system->paused = true;
}

void ParticleSystem::Clear(bool withChildren)
{
    for (ParticleSystem* system : Family(withChildren))
        system->particles.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const
{
    if (!withChildren)
        return emitting || !particles.empty();
    for (const ParticleSystem* system : Object().GetComponentsInChildren<ParticleSystem>(true))
        if (system->emitting || !system->particles.empty())
            return true;
    return false;
}

ParticleSystem::Particle ParticleSystem::Spawn(const EmitParams& params) const
{
    Particle particle;
    // Only what the caller leaves open is drawn: a puff of given start values costs no shape draw.
    if (!params.position || !params.velocity) {
        Vec3 position(0);
        Vec3 direction(0, 0, 1);
        if (settings.shape == Shape::Sphere) {
            const Vec3 inside = Random::InsideUnitSphere();
            position = inside * settings.shapeRadius;
            direction = math::Length(inside) > math::Epsilon ? math::Normalized(inside) : Random::OnUnitSphere();
        } else {
            const Vec2 disc = Random::InsideUnitCircle();
            const float spread = std::tan(math::Radians(settings.shapeAngle));
            position = Vec3(disc * settings.shapeRadius, 0);
            direction = math::Normalized(Vec3(disc.x * spread, disc.y * spread, 1));
        }
        Vec3 velocity = direction * settings.startSpeed.Draw();
        if (settings.simulationSpace == Space::World) {
            position = GetNode().TransformPoint(position);
            velocity = GetNode().TransformDirection(velocity);
        }
        particle.position = position;
        particle.velocity = velocity;
    }
    particle.position = params.position.value_or(particle.position);
    particle.velocity = params.velocity.value_or(particle.velocity);
    particle.size = params.size ? *params.size : settings.startSize.Draw();
    particle.color = params.color ? *params.color : settings.startColor.Draw();
    particle.lifetime = particle.remaining = params.lifetime ? *params.lifetime : settings.startLifetime.Draw();
    return particle;
}

void ParticleSystem::Emit(int count) { Emit(EmitParams {}, count); }

void ParticleSystem::Emit(const EmitParams& params, int count)
{
    const int limit = std::min(settings.maxParticles, MaxParticles);
    for (int i = 0; i < count && int(particles.size()) < limit; ++i)
        particles.push_back(Spawn(params));
}

void ParticleSystem::Simulate(float deltaTime)
{
    Vec3 pull = Physics::gravity * settings.gravityModifier;
    if (settings.simulationSpace == Space::Local)
        pull = GetNode().InverseTransformDirection(pull);
    const Vec3 gained = pull * deltaTime;
    const float keep = std::max(0.0f, 1.0f - settings.drag * deltaTime);
    size_t kept = 0;
    for (Particle& particle : particles) {
        particle.remaining -= deltaTime;
        if (particle.remaining <= 0)
            continue;
        particle.velocity = (particle.velocity + gained) * keep;
        particle.position += particle.velocity * deltaTime;
        particles[kept++] = particle;
    }
    particles.resize(kept);
}

void ParticleSystem::EmitBursts(float from, float to)
{
    for (const Burst& burst : settings.bursts)
        if (burst.time >= from && burst.time < to)
            Emit(burst.count);
}

void ParticleSystem::EmitOverTime(float deltaTime)
{
    const float duration = settings.duration;
    const bool loops = settings.looping && duration > 0;
    float from = time;
    float to = time + deltaTime;
    // A run that ends inside this step emits only for the part of the step before its end.
    const float active = loops ? deltaTime : std::max(0.0f, std::min(to, duration) - from);
    // Counted in double and held to what the system can take, so no rate overflows the count.
    const double carry = double(emissionCarry) + double(settings.rateOverTime) * double(active);
    const double room = double(std::max(settings.maxParticles - ParticleCount(), 0));
    const double due = std::clamp(std::floor(carry), 0.0, room);
    emissionCarry = float(std::clamp(carry - std::floor(carry), 0.0, 1.0));
    Emit(int(due));
    if (loops) {
        while (to >= duration) {
            EmitBursts(from, duration);
            from = 0;
            to -= duration;
        }
        EmitBursts(from, to);
        time = to;
        return;
    }
    EmitBursts(from, std::min(to, duration));
    time = std::min(to, duration);
    if (to >= duration)
        emitting = false;
}

void ParticleSystem::Advance(float deltaTime)
{
    if (paused)
        return;
    Simulate(deltaTime);
    if (emitting)
        EmitOverTime(deltaTime);
    if (notifyWhenDone && !emitting && particles.empty()) {
        notifyWhenDone = false;
        playing = false;
        if (stopped)
            stopped(*this);
    }
}

ParticleSystem& ParticleSystem::Clone(Node* parent) const
{
    ParticleSystem* match = nullptr;
    CloneTree(Object(), parent, *this, match);
    return *match;
}

void ParticleSystem::OnShown()
{
    if (settings.playOnAwake && !emitting)
        Play(false);
}

void ParticleSystem::AdvanceAll(float deltaTime)
{
    auto& live = Live();
    const size_t count = live.size();
    for (size_t i = 0; i < count && i < live.size(); ++i)
        if (live[i]->IsActiveAndEnabled())
            live[i]->Advance(deltaTime);
}

} // namespace engine
