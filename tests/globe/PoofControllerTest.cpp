/*
 * Checks the globe's visual effects by calling PoofController's static functions and reading back
 * what they leave in particle systems, a light, materials, a flower mesh and text objects. The
 * Effects fixture builds a complete catalogue of those targets and records sounds through a hook.
 * Tests advance time with Step and give lifetimes and durations in fractions of FrameStep, so the
 * frame in which something ends is known. PoofController keeps static state, which the fixture
 * resets before and after each test.
 */
#include "globe/GlobeComponents.h"
#include "RecordingSounds.h"
#include "globe/GlobeInteraction.h"
#include "globe/PoofController.h"

#include "TestRuntime.h"

#include "core/Hook.h"
#include "core/SoundHooks.h"

#include "engine/animation/Animation.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>
#include <vector>

using engine::ParticleSystem;
using engine::Vec3;
using game::PoofController;

namespace {

// A catalogue at the origin with world-space systems that neither emit by themselves nor move their
// particles, so what the calls emit can be read back as it was emitted.
class Effects : public TestRuntime {
protected:
    Effects()
    {
        // Static state left by an earlier test in the same process would otherwise reach this one,
        // for example a firework index that is not back at its start.
        PoofController::Reset();
        game::RegisterGlobeComponents();
        game::Hook<game::SoundHooks>::Set(&sounds);
        root = &engine::SceneObject::Create("Effects");
        // The root stays inactive while the catalogue is filled, so the component does not wake
        // with its references still empty.
        root->SetActive(false);
        catalogue = &root->AddComponent<PoofController>();
        catalogue->particlePoof = &System("Poof");
        catalogue->particlePoofWithDrag = &System("PoofWithDrag");
        for (int i = 0; i < 3; ++i)
            catalogue->particleCityUnlockFireworks.emplace_back(&System("CityFireworks" + std::to_string(i)));
        catalogue->particleRocketsAndFireworks = &System("Rockets");
        auto& light = engine::SceneObject::Create("Flash", &root->GetNode());
        catalogue->flashLight = &light.AddComponent<engine::Light>();
        // The curve is flat at 1, so a flash shows exactly the intensity it was asked for until it
        // ends.
        catalogue->flashCurve = engine::Curve({{0, 1}, {1, 1}});
        auto& flowers = engine::SceneObject::Create("Flowers", &root->GetNode());
        catalogue->modelFlowers = &flowers.AddComponent<engine::MeshRenderer>();
        material = std::make_shared<engine::Material>("lit");
        catalogue->matDynamicLit = {material};
        root->SetActive(true);
        Step();
    }
    ~Effects() override
    {
        // The runtime goes first, while the sound hook still points to a live recorder. The hook
        // must then be cleared, because sounds is a member and dies right after this body.
        runtime.reset();
        game::Hook<game::SoundHooks>::Set(nullptr);
        PoofController::Reset();
    }

    ParticleSystem& System(const std::string& name)
    {
        auto& object = engine::SceneObject::Create(name, &root->GetNode());
        auto& system = object.AddComponent<ParticleSystem>();
        ParticleSystem::Settings settings;
        settings.playOnAwake = false;
        settings.looping = false;
        settings.rateOverTime = 0;
        settings.simulationSpace = ParticleSystem::Space::World;
        // Both ends of the size and lifetime ranges are equal, which removes chance from the start
        // values. The ring test relies on 0.2 and 2 for its limits.
        settings.startSize = {0.2f, 0.2f};
        settings.startLifetime = {2, 2};
        system.SetSettings(settings);
        return system;
    }

    RecordingSounds sounds;
    engine::SceneObject* root = nullptr;
    PoofController* catalogue = nullptr;
    std::shared_ptr<engine::Material> material;
};

// Each ring lies in its plane round its centre, at the given speed within 10 %, with start values from
// the system: sizes 0.75..1.5 of its own and lifetimes times the factor.
TEST_F(Effects, RingsLieInTheirPlaneWithTheirCountAndStartValues)
{
    // The pivot stands at height 6 and the calls pass an offset of 0.5, so the rings are expected
    // round y = 6.5. The variant that takes a position has no offset, and its plane faces away
    // from the globe's centre.
    auto& pivot = engine::SceneObject::Create("Pivot");
    pivot.GetNode().SetPosition(Vec3(0, 6, 0));
    const Vec3 onGlobe(0, 0, -6);
    struct Case {
        const char* name;
        // The lambdas capture pivot and onGlobe by reference, so the cases may not outlive this
        // test body.
        std::function<void()> fire;
        ParticleSystem* system;
        size_t count;
        Vec3 centre;
        Vec3 normal;
    };
    const std::vector<Case> cases {
        {"node", [&] { PoofController::AddCirclePoof(pivot.GetNode(), 0.5f, 2, 1.5f); },
            catalogue->particlePoof.Get(), 8, Vec3(0, 6.5f, 0), Vec3(0, 1, 0)},
        {"drag", [&] { PoofController::AddCirclePoofWithDrag(pivot.GetNode(), 0.5f, 2, 1.5f); },
            catalogue->particlePoofWithDrag.Get(), 16, Vec3(0, 6.5f, 0), Vec3(0, 1, 0)},
        {"position", [&] { PoofController::AddCirclePoof(onGlobe, 2, 1.5f); }, catalogue->particlePoof.Get(), 8,
            onGlobe, Vec3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        // The first and third cases share one system. Without clearing it, the third would count
        // 16 particles instead of 8.
        c.system->Clear();
        c.fire();
        const auto& particles = c.system->Particles();
        ASSERT_EQ(particles.size(), c.count) << c.name;
        for (const auto& p : particles) {
            // Velocity and offset from the centre both have no part along the normal, which is
            // what keeps a ring flat.
            EXPECT_NEAR(glm::dot(p.velocity, c.normal), 0, 1e-4f) << c.name;
            EXPECT_NEAR(glm::dot(p.position - c.centre, c.normal), 0, 1e-4f) << c.name;
            EXPECT_LE(glm::length(p.position - c.centre), 0.2f + 1e-4f) << c.name;
            // The asked speed is 2, so 10 % either way gives 1.8 to 2.2.
            EXPECT_GE(glm::length(p.velocity), 1.8f - 1e-4f) << c.name;
            EXPECT_LE(glm::length(p.velocity), 2.2f + 1e-4f) << c.name;
            // The system's size of 0.2 times 0.75 and 1.5 gives 0.15 to 0.3. Its lifetime of 2
            // times the factor 1.5 gives the 3 below.
            EXPECT_GE(p.size, 0.15f - 1e-5f) << c.name;
            EXPECT_LE(p.size, 0.3f + 1e-5f) << c.name;
            EXPECT_FLOAT_EQ(p.lifetime, 3) << c.name;
            EXPECT_GE(p.color.r, 0.9f - 1e-2f) << c.name;
            EXPECT_EQ(p.color.r, p.color.b) << c.name;
        }
    }
}

TEST_F(Effects, CityFireworksTakeTheSystemsInTurnAndPullTowardsTheCentre)
{
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        PoofController::AddCityUnlockFireworks(Vec3(6, 0, 0));
        order.push_back(PoofController::currentFireworkIdx);
    }
    // With three systems the index wraps after the third call, so the fourth leaves it at 1 again.
    EXPECT_EQ(order, (std::vector<int> {1, 2, 0, 1}));
    // Gravity is one global vector. For fireworks at +x it has to point along -x to pull them
    // towards the centre.
    const Vec3 g = engine::Physics::gravity;
    EXPECT_NEAR(g.x, -10, 1e-4f);
    EXPECT_NEAR(g.y, 0, 1e-4f);
    // Placed upright: the system's up is the way out of the globe.
    EXPECT_NEAR(catalogue->particleCityUnlockFireworks[0]->GetNode().Up().x, 1, 1e-4f);
}

// The sound waits while the system is empty, then plays once per frame in which particles died, however
// many died, and ends with the system.
TEST_F(Effects, FireworksSoundOncePerFrameOfBursts)
{
    ParticleSystem& rockets = *catalogue->particleRocketsAndFireworks;
    PoofController::AddRocketsAndFireworks(Vec3(0, 6, 0));
    // Emptying the system by hand leaves the sound watcher running with nothing to watch, which is
    // the waiting state the next steps check.
    rockets.Stop(false, true);
    Step(3);
    EXPECT_TRUE(sounds.played.empty());
    ParticleSystem::EmitParams shortLived;
    // A lifetime half a frame off a whole number keeps rounding from moving the death to a
    // neighbouring frame.
    shortLived.lifetime = 1.5f * FrameStep;
    ParticleSystem::EmitParams longLived;
    longLived.lifetime = 10 * FrameStep;
    // Two particles die together and one later, so three deaths must give two sounds. The 20
    // frames run well past the last death, so an extra sound would show.
    rockets.Emit(shortLived, 2);
    rockets.Emit(longLived, 1);
    Step(20);
    EXPECT_EQ(sounds.played, (std::vector<std::string> {"SND_FIREWORKS_EXPLO", "SND_FIREWORKS_EXPLO"}));
}

TEST_F(Effects, FlashEndsAtItsDurationAndYieldsToAnAttachment)
{
    engine::Light& light = *catalogue->flashLight;
    // The flash lasts 2.5 frames: after one step it is at full strength, after three it is over. A
    // negative flashTimer means that no flash runs.
    PoofController::AddLightFlash(Vec3(1, 2, 3), {1, 0, 0, 1}, 4, 2.5f * FrameStep);
    Step();
    EXPECT_FLOAT_EQ(light.Intensity(), 4);
    EXPECT_EQ(light.GetNode().Position(), Vec3(1, 2, 3));
    Step(2);
    EXPECT_FLOAT_EQ(light.Intensity(), 0.01f);
    EXPECT_LT(PoofController::flashTimer, 0);

    auto& star = engine::SceneObject::Create("Star");
    star.GetNode().SetPosition(Vec3(0, 7, 0));
    PoofController::AttachLightToNode(star, {0, 1, 0, 1}, 2, 1.5f * FrameStep);
    // This flash is asked for while the light is attached to the star, so it must be dropped and
    // leave the timer negative.
    PoofController::AddLightFlash(Vec3(9, 9, 9), {1, 1, 1, 1}, 8, 1);
    Step();
    EXPECT_LT(PoofController::flashTimer, 0);
    // The colour reaches the material multiplied by the intensity, with alpha left alone: green 1
    // times 2 gives 2.
    EXPECT_EQ(material->GetVector("_LightColor"), engine::Vec4(0, 2, 0, 1));
    EXPECT_EQ(material->GetVector("_LightPos"), engine::Vec4(0, 7, 0, 0));
    Step();
    // The frame the attachment ends still writes, with the low intensity, and the values then stay.
    EXPECT_NEAR(material->GetVector("_LightColor").y, 0.001f, 1e-6f);
    star.GetNode().SetPosition(Vec3(0, 8, 0));
    Step();
    EXPECT_EQ(material->GetVector("_LightPos"), engine::Vec4(0, 7, 0, 0));
}

TEST_F(Effects, The1025thFlowerReplacesTheFirst)
{
    const auto& mesh = catalogue->modelFlowers->SharedMesh();
    ASSERT_TRUE(mesh);
    // Room for 1024 quads is there from the start, with 4 vertices and 6 indices each. Adding
    // flowers only rewrites vertices and never grows the mesh.
    ASSERT_EQ(mesh->VertexCount(), 4096u);
    ASSERT_EQ(mesh->AllTriangles().size(), 6144u);
    PoofController::AddFlower(Vec3(0, 6, 0));
    const Vec3 first = mesh->Positions()[0];
    // The quad's centre floats 0.01 above the surface, and its corner lies about 0.03 to 0.04 from
    // that centre.
    EXPECT_NEAR(glm::length(first - Vec3(0, 6.01f, 0)), 0.035f, 0.0051f);
    for (int i = 1; i < PoofController::maxFlowers; ++i)
        PoofController::AddFlower(Vec3(6, 0, 0));
    // After 1024 flowers the index has wrapped to 0, yet the first flower is still untouched. Only
    // the next call overwrites it.
    EXPECT_EQ(PoofController::flowerIndex, 0);
    EXPECT_EQ(mesh->Positions()[0], first);
    PoofController::AddFlower(Vec3(0, 0, 6));
    EXPECT_GT(mesh->Positions()[0].z, 6);
    EXPECT_EQ(mesh->VertexCount(), 4096u);
}

TEST_F(Effects, UnknownSystemNamesDoNothing)
{
    EXPECT_EQ(PoofController::StartParticles("GUIAuraFX", Vec3(0)), nullptr);
    EXPECT_EQ(PoofController::StartFuse(Vec3(0)), nullptr);
    PoofController::StopFuse();
    PoofController::StopFx(nullptr);
    EXPECT_EQ(PoofController::FindParticleSystem("Poof"), catalogue->particlePoof.Get());
}

// The trees spring out from the blast to about 1.5 within the blow time and settle back to nearly
// upright a second later; without the globe's tree material the call does nothing.
TEST_F(Effects, TheTreeExplosionBlowsAwayFromThePointAndSettles)
{
    // No GlobeInteraction instance is set yet, so this call must return without touching a
    // material.
    PoofController::StartTreeExplosion(Vec3(0, 0, 3));
    auto& object = engine::SceneObject::Create("Interaction");
    object.SetActive(false);
    auto& interaction = object.AddComponent<game::GlobeInteraction>();
    interaction.matTrees = std::make_shared<engine::Material>("trees");
    // The object is inactive, so the test sets the instance itself. It clears it again at the end,
    // since the fixture does not and the pointer would outlive the component.
    game::GlobeInteraction::instance = &interaction;
    PoofController::StartTreeExplosion(Vec3(0, 0, 3));
    const auto blast = [&] { return interaction.matTrees->GetVector("_ExploDir"); };
    // The material vector holds the unit direction in xyz and the strength in w, so a point at
    // distance 3 still gives length 1.
    EXPECT_EQ(glm::vec3(blast()), Vec3(0, 0, 1));
    float peak = 0;
    for (int i = 0; i < 45; ++i) {
        Step();
        peak = std::max(peak, blast().w);
    }
    EXPECT_NEAR(peak, 1.5f, 0.1f);
    for (int i = 0; i < 90; ++i)
        Step();
    EXPECT_LT(blast().w, 0.05f);
    EXPECT_EQ(glm::vec3(blast()), Vec3(0, 0, 1));
    game::GlobeInteraction::instance = nullptr;
}

} // namespace

TEST_F(Effects, AShortTextIsShownAgainOnceItsClipHasEnded)
{
    catalogue->shortText = "templates/ShortText";
    const size_t children = root->GetNode().Children().size();
    engine::SceneObject* first = nullptr;
    for (const std::string text : {"20", "1250", "350"}) {
        PoofController::ShowShortText(Vec3(0, 6, 0), text);
        ASSERT_EQ(PoofController::activeTexts.size(), 1u);
        engine::SceneObject& shown = *PoofController::activeTexts.front();
        EXPECT_TRUE(shown.ActiveInHierarchy());
        EXPECT_EQ(shown.GetComponentInChildren<engine::TextMesh>()->Text(), text);
        EXPECT_TRUE(shown.GetComponent<engine::Animation>()->IsPlaying("Text_OpenAndSlowFade"));
        first = first ? first : &shown;
        EXPECT_EQ(&shown, first) << "one copy of the template serves every text";
        // The frame limit turns a text that never ends into a failed check instead of an endless
        // loop.
        for (int frame = 0; frame < 600 && !PoofController::activeTexts.empty(); ++frame)
            Step();
        EXPECT_TRUE(PoofController::activeTexts.empty());
        // The copy is hidden and kept, not destroyed, so shown is still valid here and the next
        // text can reuse it.
        EXPECT_FALSE(shown.ActiveSelf()) << "hidden once its clip has ended";
    }
    EXPECT_EQ(root->GetNode().Children().size(), children + 1);
}
