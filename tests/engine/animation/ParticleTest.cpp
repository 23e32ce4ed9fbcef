#include "TestRuntime.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/base/Random.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"

#include <vector>

using namespace engine;

namespace {

class Particles : public TestRuntime {
protected:
    Particles()
    {
        Random::Seed(7);
        Physics::gravity = Vec3(0, -10, 0);
    }
    ~Particles() override
    {
        Physics::Reset();
        Random::Reset();
    }

    // A system that does nothing until told: no emission over time, not started when shown.
    static ParticleSystem& Quiet(SceneObject& object, ParticleSystem::Settings settings = {})
    {
        settings.playOnAwake = false;
        settings.rateOverTime = 0;
        auto& system = object.AddComponent<ParticleSystem>();
        system.Stop(false, true);
        system.SetSettings(settings);
        return system;
    }
};

TEST_F(Particles, EmittedParticlesMoveAndDieAfterTheirLifetime)
{
    SceneObject& object = SceneObject::Create("Puffs");
    ParticleSystem::Settings settings;
    settings.gravityModifier = 0.5f;
    settings.simulationSpace = ParticleSystem::Space::World;
    ParticleSystem& system = Quiet(object, settings);

    ParticleSystem::EmitParams params;
    params.position = Vec3(1, 2, 3);
    params.velocity = Vec3(4, 0, 0);
    params.size = 0.5f;
    params.color = Rgba {1, 0, 0, 1};
    params.lifetime = 1;
    system.Emit(params, 2);
    system.Emit(1);
    EXPECT_EQ(system.ParticleCount(), 3);
    EXPECT_TRUE(system.IsAlive());
    EXPECT_FALSE(system.IsPlaying());

    ParticleSystem::AdvanceAll(0.25f);
    const auto& p = system.Particles()[0];
    EXPECT_FLOAT_EQ(p.position.x, 2);
    EXPECT_FLOAT_EQ(p.velocity.y, -1.25f) << "half the gravity for a quarter second";
    EXPECT_FLOAT_EQ(p.size, 0.5f);
    EXPECT_FLOAT_EQ(p.remaining, 0.75f);
    ParticleSystem::AdvanceAll(0.5f);
    EXPECT_EQ(system.ParticleCount(), 3);
    ParticleSystem::AdvanceAll(0.25f);
    EXPECT_EQ(system.ParticleCount(), 1) << "the two of lifetime 1 are gone; the default lives 5 s";
    ParticleSystem::AdvanceAll(5);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(Particles, RunEmitsAtItsRateAndReportsWhenStopped)
{
    SceneObject& object = SceneObject::Create("Fountain");
    ParticleSystem::Settings settings;
    settings.looping = false;
    settings.duration = 1;
    settings.startLifetime = {0.5f, 0.5f};
    ParticleSystem& system = Quiet(object, settings);
    settings.rateOverTime = 10;
    settings.bursts = {{0, 3}};
    system.SetSettings(settings);
    int stopped = 0;
    system.SetStoppedListener([&](ParticleSystem& s) {
        EXPECT_EQ(&s, &system);
        ++stopped;
    });

    system.Play();
    EXPECT_TRUE(system.IsEmitting());
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        ParticleSystem::AdvanceAll(0.25f);
        counts.push_back(system.ParticleCount());
    }
    // 2.5 due per step: 2, 3, 2, 3 emitted, plus the burst at the start; each lives two steps.
    EXPECT_EQ(counts, (std::vector<int> {5, 8, 5, 5}));
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_TRUE(system.IsPlaying()) << "the run plays out its particles";
    ParticleSystem::AdvanceAll(0.25f);
    EXPECT_EQ(stopped, 0);
    ParticleSystem::AdvanceAll(0.25f);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(system.IsPlaying());
    ParticleSystem::AdvanceAll(0.25f);
    EXPECT_EQ(stopped, 1);
}

TEST_F(Particles, StopEndsEmissionAndLoopsBurstEachRun)
{
    SceneObject& object = SceneObject::Create("Fireworks");
    ParticleSystem::Settings settings;
    settings.duration = 1;
    settings.startLifetime = {10, 10};
    settings.bursts = {{0.5f, 4}};
    settings.maxParticles = 10;
    ParticleSystem& system = Quiet(object, settings);
    int stopped = 0;
    system.SetStoppedListener([&](ParticleSystem&) { ++stopped; });

    system.Play();
    ParticleSystem::AdvanceAll(0.75f);
    EXPECT_EQ(system.ParticleCount(), 4);
    ParticleSystem::AdvanceAll(1.0f);
    EXPECT_EQ(system.ParticleCount(), 8) << "the burst again in the second run";
    ParticleSystem::AdvanceAll(1.0f);
    EXPECT_EQ(system.ParticleCount(), 10) << "capped at maxParticles";
    system.Stop();
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.IsAlive());
    ParticleSystem::AdvanceAll(1.0f);
    EXPECT_EQ(stopped, 0);
    system.Stop(true, true);
    ParticleSystem::AdvanceAll(0.1f);
    EXPECT_EQ(stopped, 1);
}

TEST_F(Particles, PlayReachesChildrenAndCloneCopiesTheTree)
{
    SceneObject& root = SceneObject::Create("Rays");
    SceneObject& child = SceneObject::Create("Sparks", &root.GetNode());
    child.GetNode().SetLocalPosition(Vec3(0, 1, 0));
    ParticleSystem::Settings settings;
    settings.startSize = {2, 3};
    ParticleSystem& parent = Quiet(root, settings);
    ParticleSystem& sparks = Quiet(child);

    parent.Play();
    EXPECT_TRUE(sparks.IsPlaying());
    parent.Pause();
    EXPECT_TRUE(sparks.IsPaused());
    parent.Play(false);
    EXPECT_FALSE(parent.IsPaused());
    EXPECT_TRUE(sparks.IsPaused());
    sparks.Emit(1);
    sparks.Stop(false);
    parent.Stop(false, true);
    EXPECT_TRUE(parent.IsAlive()) << "the child still holds a particle";
    EXPECT_FALSE(parent.IsAlive(false));

    SceneObject& holder = SceneObject::Create("Holder");
    ParticleSystem& copy = parent.Clone(&holder.GetNode());
    EXPECT_EQ(copy.Object().Name(), "Rays");
    EXPECT_EQ(copy.GetNode().Parent(), &holder.GetNode());
    EXPECT_FLOAT_EQ(copy.GetSettings().startSize.max, 3);
    EXPECT_EQ(copy.ParticleCount(), 0);
    Node* copiedChild = copy.GetNode().Find("Sparks");
    ASSERT_TRUE(copiedChild);
    EXPECT_FLOAT_EQ(copiedChild->LocalPosition().y, 1);
    ASSERT_TRUE(copiedChild->Object().GetComponent<ParticleSystem>());
    copy.Play();
    EXPECT_TRUE(copiedChild->Object().GetComponent<ParticleSystem>()->IsPlaying());
    EXPECT_FALSE(sparks.IsPlaying());
}

TEST_F(Particles, SimulationSpaceAndSeedDecideWhereParticlesGo)
{
    SceneObject& object = SceneObject::Create("Emitter");
    object.GetNode().SetLocalPosition(Vec3(5, 0, 0));
    ParticleSystem::Settings settings;
    settings.shape = ParticleSystem::Shape::Sphere;
    settings.shapeRadius = 0.5f;
    ParticleSystem& local = Quiet(object, settings);
    settings.simulationSpace = ParticleSystem::Space::World;
    SceneObject& other = SceneObject::Create("World", &object.GetNode());
    ParticleSystem& world = Quiet(other, settings);

    Random::Seed(11);
    local.Emit(3);
    Random::Seed(11);
    world.Emit(3);
    for (int i = 0; i < 3; ++i) {
        const Vec3 l = local.Particles()[size_t(i)].position;
        const Vec3 w = world.Particles()[size_t(i)].position;
        EXPECT_LE(math::Length(l), 0.5f);
        EXPECT_FLOAT_EQ(w.x, l.x + 5) << "the same draws, placed in the world";
        EXPECT_FLOAT_EQ(w.z, l.z);
    }
}

} // namespace

TEST_F(Particles, HostileSettingsAreBroughtInBoundsWithWarnings)
{
    Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine");
    Log::Capture capture;
    SceneObject* sparks = Resources::Instantiate("hostile/WildParticles");
    ASSERT_NE(sparks, nullptr);
    for (const char* warning : {"duration", "rateOverTime", "maxParticles", "a burst's count"})
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "hostile/WildParticles: /Sparks [ParticleSystem]: " + std::string(warning)))
            << warning;
    const auto& settings = sparks->GetComponent<ParticleSystem>()->GetSettings();
    EXPECT_FLOAT_EQ(settings.duration, ParticleSystem::MinDuration);
    EXPECT_FLOAT_EQ(settings.rateOverTime, ParticleSystem::MaxRateOverTime);
    EXPECT_EQ(settings.maxParticles, ParticleSystem::MaxParticles);
    EXPECT_EQ(settings.bursts.at(0).count, ParticleSystem::MaxParticles);
    Step(3);
    EXPECT_EQ(sparks->GetComponent<ParticleSystem>()->ParticleCount(), ParticleSystem::MaxParticles);
}

TEST_F(Particles, SettingsFromCodeAreBoundedToo)
{
    SceneObject& object = SceneObject::Create("Code");
    ParticleSystem::Settings settings;
    settings.duration = 0;
    settings.rateOverTime = -5;
    settings.maxParticles = -1;
    Log::Capture capture;
    ParticleSystem& system = Quiet(object, settings);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2) << "the quiet rate of 0 is in range";
    EXPECT_FLOAT_EQ(system.GetSettings().duration, ParticleSystem::MinDuration);
    EXPECT_EQ(system.GetSettings().maxParticles, 0);
    system.Emit(5);
    EXPECT_EQ(system.ParticleCount(), 0);
}

namespace {

// Puffs fade and shrink: the factors run from birth to death, and the clone keeps them with the material.
TEST_F(Particles, SizeAndColourFollowTheirLifetimeFactors)
{
    SceneObject& object = SceneObject::Create("Puffs");
    ParticleSystem::Settings settings;
    settings.sizeOverLifetime = {1, 0.25f};
    settings.colorOverLifetime = {Rgba {1, 1, 1, 1}, Rgba {1, 0.5f, 1, 0}};
    ParticleSystem& system = Quiet(object, settings);
    ParticleSystem::EmitParams params;
    params.size = 2;
    params.color = Rgba {1, 1, 1, 0.8f};
    params.lifetime = 1;
    system.Emit(params);
    const auto& p = system.Particles()[0];
    EXPECT_FLOAT_EQ(system.CurrentSize(p), 2);
    EXPECT_FLOAT_EQ(system.CurrentColor(p).a, 0.8f);
    ParticleSystem::AdvanceAll(0.5f);
    const auto& half = system.Particles()[0];
    EXPECT_FLOAT_EQ(system.CurrentSize(half), 1.25f);
    EXPECT_FLOAT_EQ(system.CurrentColor(half).g, 0.75f);
    EXPECT_FLOAT_EQ(system.CurrentColor(half).a, 0.4f);
    EXPECT_FLOAT_EQ(system.Clone(nullptr).GetSettings().sizeOverLifetime.max, 0.25f);
}

} // namespace
