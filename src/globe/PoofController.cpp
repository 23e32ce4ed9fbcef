/*
 * Plays short effects on and around a globe: particle bursts, a light flash, floating texts,
 * flowers and shaking trees. The particle calls go through self, which OnBegin sets, and do
 * nothing while it is null. Globe positions are measured from the world origin, so a normalised
 * position serves as the local up direction. Tick moves the flash, the attached light and the
 * texts forward, while effects that must wait run as sequences on the instance. Timers, text lists
 * and flower arrays are static state, which Reset puts back to its start.
 */
#include "globe/PoofController.h"

#include "globe/CameraController.h"
#include "globe/DecalManager.h"
#include "globe/EarthDecal.h"
#include "globe/GlobeInteraction.h"

#include "world/City.h"
#include "world/GeoPos.h"

#include "core/Hook.h"
#include "core/SoundHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// A flower is one quad of four vertices, so the arrays have a fixed size and AddFlower only
// overwrites slots.
constexpr int FlowerVertices = 4 * PoofController::maxFlowers;
constexpr engine::Vec3 Up {0, 1, 0};

// Start colours are 8-bit: a grey of 0.9..1 goes through bytes as the particle would store it.
engine::Rgba Grey()
{
    // Draws above 1 are capped to plain white: 1.05 becomes 1, while 0.95 stays a light grey.
    const float g = std::min(1.0f, engine::Random::Range(0.9f, 1.1f));
    return engine::math::ToRgba(engine::math::ToRgba8({g, g, g, 1}));
}

// A system that simulates in world space takes the point as it is; otherwise it is converted to
// the local space of the system's node.
engine::Vec3 ToSimulation(const engine::ParticleSystem& system, engine::Vec3 world)
{
    if (system.GetSettings().simulationSpace == engine::ParticleSystem::Space::World)
        return world;
    return system.GetNode().InverseTransformPoint(world);
}

engine::Vec3 DirectionToSimulation(const engine::ParticleSystem& system, engine::Vec3 world)
{
    if (system.GetSettings().simulationSpace == engine::ParticleSystem::Space::World)
        return world;
    // The vector form leaves the node's position out, which would otherwise be mixed into a
    // velocity.
    return system.GetNode().InverseTransformVector(world);
}

} // namespace

PoofController* PoofController::self = nullptr;
float PoofController::flashIntensity = 0;
float PoofController::flashDuration = 0;
// A value below 0 means that no flash is running; lightTimer marks an idle attached light in the
// same way.
float PoofController::flashTimer = -1;
int PoofController::currentFireworkIdx = 0;
engine::Handle<engine::SceneObject> PoofController::lightPivot;
float PoofController::lightTimer = -1;
std::shared_ptr<engine::Mesh> PoofController::flowerMesh;
int PoofController::flowerIndex = 0;
std::vector<engine::Vec3> PoofController::vs;
std::vector<engine::Rgba> PoofController::cs;
std::vector<engine::Vec2> PoofController::uvs;
std::vector<engine::Handle<engine::SceneObject>> PoofController::activeTexts;
std::vector<engine::Handle<engine::SceneObject>> PoofController::idleTexts;

// Static members outlive the component, so timers, handles and the flower mesh are cleared here by
// hand.
void PoofController::Reset()
{
    self = nullptr;
    flashIntensity = 0;
    flashDuration = 0;
    flashTimer = -1;
    currentFireworkIdx = 0;
    lightPivot = {};
    lightTimer = -1;
    flowerMesh.reset();
    flowerIndex = 0;
    vs.clear();
    cs.clear();
    uvs.clear();
    activeTexts.clear();
    idleTexts.clear();
}

void PoofController::OnBegin()
{
    self = this;
    BuildFlowerMesh();
}

void PoofController::OnRemoved()
{
    // A newer instance may have taken over self in its OnBegin, so only this object's own pointer
    // is cleared.
    if (self == this)
        self = nullptr;
}

void PoofController::BuildFlowerMesh()
{
    flowerMesh = std::make_shared<engine::Mesh>("Flowers");
    // With all corners at the origin, unused quads have no area and draw nothing.
    vs.assign(FlowerVertices, engine::Vec3(0));
    cs.assign(FlowerVertices, engine::Rgba {1, 1, 1, 1});
    uvs.assign(FlowerVertices, engine::Vec2(1, 1));
    flowerIndex = 0;
    flowerMesh->SetPositions(vs);
    flowerMesh->SetColors(cs);
    flowerMesh->SetUvs(uvs);
    std::vector<uint32_t> indices;
    indices.reserve(6 * maxFlowers);
    // Each quad is split into two triangles that share its first corner: v = 4 gives 4, 5, 6 and
    // 4, 6, 7. The indices stay fixed from here on; AddFlower changes only positions and colours.
    for (uint32_t v = 0; v < uint32_t(FlowerVertices); v += 4)
        indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    flowerMesh->SetTriangles(std::move(indices));
    flowerMesh->RecalculateBounds();
    if (modelFlowers)
        modelFlowers->SetSharedMesh(flowerMesh);
}

void PoofController::Tick()
{
    const float dt = engine::Time::deltaTime;
    // The flash goes first, so that WriteDynamicLight, called from the attached light's step,
    // copies this frame's intensity.
    StepFlash(dt);
    StepAttachedLight(dt);
    RemoveFinishedText();
}

void PoofController::StepFlash(float dt)
{
    if (flashTimer < 0)
        return;
    flashTimer += dt;
    if (!flashLight)
        return;
    // Tested before the division below, so a duration of 0 ends the flash instead of dividing by
    // zero.
    if (flashDuration <= flashTimer) {
        flashTimer = -1;
        flashLight->SetIntensity(0.01f);
        return;
    }
    // The flash time is stretched over the curve's length: 0.5 s into a 2 s flash, a curve that
    // ends at 1 is sampled at 0.25.
    const float curve = flashCurve.Evaluate(flashCurve.EndTime() * flashTimer / flashDuration);
    flashLight->SetIntensity(std::max(0.001f, curve * flashIntensity));
}

void PoofController::StepAttachedLight(float dt)
{
    if (lightTimer < 0)
        return;
    lightTimer -= dt;
    if (!flashLight)
        return;
    // Once the followed object is gone, the light stays at its last place until the time runs out.
    if (lightPivot)
        flashLight->GetNode().SetPosition(lightPivot->GetNode().Position());
    // Dimmed before the write below, so the materials get the dark value in this last step; from
    // the next frame on, the method returns at the top.
    if (lightTimer < 0)
        flashLight->SetIntensity(0.001f);
    WriteDynamicLight();
}

// Needs flashLight to be set, which StepAttachedLight checks before calling.
void PoofController::WriteDynamicLight() const
{
    const engine::Rgba c = flashLight->Color();
    const float i = flashLight->Intensity();
    // Intensity is multiplied into the colour: a red of 0.5 at intensity 4 is written as 2.
    const engine::Vec4 colour(c.r * i, c.g * i, c.b * i, 1);
    const engine::Vec4 position(flashLight->GetNode().Position(), 0);
    const auto write = [&](engine::Material& material) {
        material.SetVector("_LightColor", colour);
        material.SetVector("_LightPos", position);
    };
    for (const auto& material : matDynamicLit)
        if (material)
            write(*material);
    if (!DecalManager::instance)
        return;
    // Decals carry their own materials, which matDynamicLit does not reach, so they are written
    // one by one. Removed decals and those without a renderer or material are passed over.
    for (const auto& decal : DecalManager::instance->decals)
        if (decal)
            if (auto* renderer = decal->GetComponent<engine::MeshRenderer>())
                if (const auto material = renderer->GetMaterial())
                    write(*material);
}

// Takes out at most one text per call, so texts that finish together leave the list on successive
// frames.
void PoofController::RemoveFinishedText()
{
    const auto finished = std::find_if(activeTexts.begin(), activeTexts.end(), [](const auto& text) {
        if (!text)
            return true;
        // A text whose animation is missing counts as finished, since nothing would ever end it.
        const auto* animation = text->template GetComponentInChildren<engine::Animation>(true);
        return !animation || !animation->IsPlaying();
    });
    if (finished == activeTexts.end())
        return;
    // A text that still exists is hidden and kept for TakeShortText; one that was destroyed only
    // loses its entry.
    if (*finished) {
        (*finished)->SetActive(false);
        idleTexts.push_back(*finished);
    }
    activeTexts.erase(finished);
}

// Reuses the text put away last and drops entries whose object is gone, before it builds a new
// one. Needs self to be set, which ShowShortText checks; the result is null when the template does
// not load.
engine::SceneObject* PoofController::TakeShortText()
{
    while (!idleTexts.empty()) {
        engine::SceneObject* text = idleTexts.back().Get();
        idleTexts.pop_back();
        if (text)
            return text;
    }
    const engine::Template* source = engine::Template::Load(self->shortText);
    return source ? source->Instantiate(&self->GetNode()) : nullptr;
}

engine::ParticleSystem* PoofController::FindParticleSystem(std::string_view name)
{
    if (!self)
        return nullptr;
    // The listed systems are tried first; the search from the instance's node is the fallback for
    // names outside the list.
    for (const auto& system : self->particlesByName)
        if (system && system->Object().Name() == name)
            return system.Get();
    return Utils::Find<engine::ParticleSystem>(self->GetNode(), name);
}

engine::ParticleSystem* PoofController::StartParticles(std::string_view name, engine::Vec3 localPosition)
{
    engine::ParticleSystem* system = FindParticleSystem(name);
    if (!system)
        return nullptr;
    // The position is relative to the system's parent, not a world point as in the Add calls.
    system->GetNode().SetLocalPosition(localPosition);
    system->Play();
    return system;
}

engine::ParticleSystem* PoofController::StopParticles(std::string_view name)
{
    engine::ParticleSystem* system = FindParticleSystem(name);
    if (system)
        system->Stop();
    return system;
}

engine::ParticleSystem* PoofController::StartFuse(engine::Vec3 localPosition)
{
    engine::ParticleSystem* fuse = StartParticles("FX_FUSE", localPosition);
    // The fuse's first child is switched along with the particles; StopFuse switches it off again.
    if (fuse && fuse->GetNode().ChildCount() > 0)
        fuse->GetNode().Child(0).Object().SetActive(true);
    return fuse;
}

void PoofController::StopFuse()
{
    engine::ParticleSystem* fuse = StopParticles("FX_FUSE");
    if (fuse && fuse->GetNode().ChildCount() > 0)
        fuse->GetNode().Child(0).Object().SetActive(false);
}

void PoofController::EmitOne(engine::ParticleSystem* system, engine::Vec3 position)
{
    if (!system)
        return;
    engine::ParticleSystem::EmitParams params;
    params.position = ToSimulation(*system, position);
    system->Emit(params);
}

void PoofController::AddPoof(engine::Vec3 position)
{
    engine::ParticleSystem* system = self ? self->particlePoof.Get() : nullptr;
    if (!system)
        return;
    engine::ParticleSystem::EmitParams params;
    params.position = ToSimulation(*system, position);
    // The size varies around the system's largest start size: a maximum of 2 gives 1.5 to 3.
    params.size = system->GetSettings().startSize.max * engine::Random::Range(0.75f, 1.5f);
    params.color = Grey();
    system->Emit(params);
}

void PoofController::AddSleepParticle(engine::Vec3 surfacePoint)
{
    engine::ParticleSystem* system = self ? self->particleSleep.Get() : nullptr;
    if (!system)
        return;
    const engine::Vec3 n = engine::math::Normalized(surfacePoint);
    engine::ParticleSystem::EmitParams params;
    // Starts 0.05 above the surface and drifts straight outward from the globe's centre.
    params.position = ToSimulation(*system, surfacePoint + 0.05f * n);
    params.velocity = DirectionToSimulation(*system, 0.075f * n);
    system->Emit(params);
}

// Sends count particles outward, evenly spread over the circle that a and b span round centre. The
// two should be perpendicular and of length 1, or the ring becomes an ellipse. With count 8 the
// step is 45 degrees, so particle 0 flies along a and particle 2 along b.
void PoofController::Ring(engine::ParticleSystem* system, int count, engine::Vec3 a, engine::Vec3 b,
    engine::Vec3 centre, float velocity, float lifetimeFactor)
{
    if (!system)
        return;
    const auto& settings = system->GetSettings();
    const float step = 360.0f / float(count);
    for (int i = 0; i < count; ++i) {
        const float angle = engine::math::Radians(float(i) * step);
        const engine::Vec3 d = a * std::cos(angle) + b * std::sin(angle);
        engine::ParticleSystem::EmitParams params;
        // Each particle starts up to a tenth of velocity out along its own direction, so the ring
        // does not begin as a single point.
        params.position = ToSimulation(*system, centre + d * engine::Random::Range(0.0f, 0.1f) * velocity);
        params.velocity = DirectionToSimulation(*system, d * velocity * engine::Random::Range(0.9f, 1.1f));
        params.size = settings.startSize.max * engine::Random::Range(0.75f, 1.5f);
        params.color = Grey();
        params.lifetime = settings.startLifetime.max * lifetimeFactor;
        system->Emit(params);
    }
}

// The ring lies in the node's own xz plane and so tilts with the node; height is measured along
// the node's y axis in its local units.
void PoofController::AddCirclePoof(const engine::Node& node, float height, float velocity, float lifetimeFactor)
{
    if (!self)
        return;
    Ring(self->particlePoof.Get(), 8, node.TransformDirection(engine::Vec3(1, 0, 0)),
        node.TransformDirection(engine::Vec3(0, 0, 1)), node.TransformPoint(engine::Vec3(0, height, 0)), velocity,
        lifetimeFactor);
}

void PoofController::AddCirclePoofWithDrag(const engine::Node& node, float height, float velocity, float lifetimeFactor)
{
    if (!self)
        return;
    // Sixteen particles instead of eight, so the step is 22.5 degrees.
    Ring(self->particlePoofWithDrag.Get(), 16, node.TransformDirection(engine::Vec3(1, 0, 0)),
        node.TransformDirection(engine::Vec3(0, 0, 1)), node.TransformPoint(engine::Vec3(0, height, 0)), velocity,
        lifetimeFactor);
}

void PoofController::AddCirclePoof(engine::Vec3 position, float velocity, float lifetimeFactor)
{
    if (!self)
        return;
    engine::Vec3 a, b;
    // With no node to give axes, the outward direction is the ring's axis and the ring lies flat
    // against the globe.
    Utils::Get2Perpendicalur(engine::math::Normalized(position), a, b);
    Ring(self->particlePoof.Get(), 8, a, b, position, velocity, lifetimeFactor);
}

// The caller supplies the axis, because an interface point says nothing about an outward direction
// from the globe.
void PoofController::AddCirclePoofUi(engine::Vec3 position, engine::Vec3 normal, float velocity, float lifetimeFactor)
{
    if (!self)
        return;
    engine::Vec3 a, b;
    Utils::Get2Perpendicalur(normal, a, b);
    Ring(self->particlePoofUi.Get(), 8, a, b, position, velocity, lifetimeFactor);
}

void PoofController::AddNimbus(engine::Vec3 position)
{
    if (self)
        EmitOne(self->particleNimbus.Get(), position);
}

void PoofController::AddNimbusGold(engine::Vec3 position)
{
    if (self)
        EmitOne(self->particleNimbusGold.Get(), position);
}

void PoofController::PlaceUprightAndPlay(engine::ParticleSystem* system, engine::Vec3 position)
{
    if (!system)
        return;
    // Turns the system's y axis to point away from the globe's centre at this position.
    system->GetNode().SetPositionAndRotation(
        position, engine::math::FromToRotation(Up, engine::math::Normalized(position)));
    // The object may have been switched off, as StopNimbusLong does, so it is switched on before
    // playing.
    system->Object().SetActive(true);
    system->Play();
}

void PoofController::AddNimbusLong(engine::Vec3 position)
{
    if (!self)
        return;
    // Shifts the cloud 0.3 along the camera's view direction; without a main camera the position
    // is used unchanged.
    if (const engine::Camera* camera = CameraController::mainCamera.Get())
        position += 0.3f * camera->GetNode().Forward();
    PlaceUprightAndPlay(self->particleNimbusLong.Get(), position);
}

void PoofController::StopNimbusLong()
{
    if (self && self->particleNimbusLong)
        self->particleNimbusLong->Object().SetActive(false);
}

void PoofController::AddItemCollect(engine::Vec3 position)
{
    if (self)
        PlaceUprightAndPlay(self->particleItemCollect.Get(), position);
}

void PoofController::AddAuraRays(engine::Vec3 position)
{
    if (self)
        PlaceUprightAndPlay(self->particleAuraRays.Get(), position);
}

// Makes particles and bodies fall toward the globe's centre: a position of (0, 5, 0) gives a
// gravity of (0, -10, 0). The setting is global, so the latest call decides for everything that
// uses it.
void PoofController::PointGravityAt(engine::Vec3 position)
{
    engine::Physics::gravity = -10.0f * engine::math::Normalized(position);
}

void PoofController::AddFireworks(engine::Vec3 position)
{
    if (!self)
        return;
    PlaceUprightAndPlay(self->particleFireworks.Get(), position);
    PointGravityAt(position);
}

void PoofController::AddRocketsAndFireworks(engine::Vec3 position)
{
    if (!self)
        return;
    const System system = self->particleRocketsAndFireworks;
    PlaceUprightAndPlay(system.Get(), position);
    PointGravityAt(position);
    // Sequence_Fireworks uses the system in its first statement, so it is started only for one
    // that exists.
    if (system)
        self->StartSequence(self->Sequence_Fireworks(system));
}

void PoofController::AddCityUnlockFireworks(engine::Vec3 position)
{
    if (!self || self->particleCityUnlockFireworks.empty())
        return;
    auto& systems = self->particleCityUnlockFireworks;
    // Successive calls go round the list: with three systems the indices are 0, 1, 2, 0. The
    // remainder is taken here too, because the static index may come from an instance with a
    // longer list.
    const System system = systems[size_t(currentFireworkIdx) % systems.size()];
    currentFireworkIdx = (currentFireworkIdx + 1) % int(systems.size());
    PlaceUprightAndPlay(system.Get(), position);
    PointGravityAt(position);
    if (system)
        self->StartSequence(self->Sequence_Fireworks(system));
}

// Turns drops in the particle count into explosion sounds. It first waits until particles appear,
// then compares the count from frame to frame until none are left. A drop from 5 to 3 in one frame
// plays one sound, and a particle born in the same frame hides the loss of another.
engine::Sequence PoofController::Sequence_Fireworks(System system)
{
    int count = system->ParticleCount();
    while (count == 0) {
        co_await engine::wait::EndOfFrame {};
        // The system can be destroyed during a wait, so the handle is tested after each one.
        if (!system)
            co_return;
        count = system->ParticleCount();
    }
    while (count > 0) {
        const int n = system->ParticleCount();
        if (n < count)
            if (auto* sounds = Hook<SoundHooks>::Get())
                sounds->PlaySound("SND_FIREWORKS_EXPLO");
        count = n;
        co_await engine::wait::EndOfFrame {};
        if (!system)
            co_return;
    }
}

void PoofController::AddSmokeRingPuff(engine::Vec3 position)
{
    engine::ParticleSystem* system = self ? self->particleSmokeRing.Get() : nullptr;
    if (!system)
        return;
    // When there is a parent, it is moved in place of the system, so the system keeps its own
    // offset and rotation below it.
    engine::Node& pivot = system->GetNode().Parent() ? *system->GetNode().Parent() : system->GetNode();
    pivot.SetPositionAndRotation(position, engine::math::FromToRotation(Up, engine::math::Normalized(position)));
    system->Object().SetActive(true);
    system->Play();
    PointGravityAt(position);
}

void PoofController::SharpItemRays_FX(engine::Vec3 position)
{
    engine::ParticleSystem* system = self ? self->particleSharpItemRays_FX.Get() : nullptr;
    if (!system)
        return;
    // The parent is placed here for the same reason as in AddSmokeRingPuff.
    engine::Node& pivot = system->GetNode().Parent() ? *system->GetNode().Parent() : system->GetNode();
    pivot.SetPositionAndRotation(position, engine::math::FromToRotation(Up, engine::math::Normalized(position)));
    system->Object().SetActive(true);
    system->Play();
    PointGravityAt(position);
}

engine::ParticleSystem* PoofController::StartCityRays(engine::Vec3 position)
{
    engine::ParticleSystem* original = self ? self->particleSharpItemRays_FX.Get() : nullptr;
    if (!original)
        return nullptr;
    // Each call gets its own copy, so several can run at once and the original stays free for
    // SharpItemRays_FX. The caller ends the copy with StopFx.
    engine::ParticleSystem& clone = original->Clone(&self->GetNode());
    PlaceUprightAndPlay(&clone, position);
    PointGravityAt(position);
    return &clone;
}

// Destroys the whole object, which suits a copy from StartCityRays; a shared system passed here
// would be lost to later calls.
void PoofController::StopFx(engine::ParticleSystem* system)
{
    if (system)
        engine::SceneObject::Destroy(system->Object());
}

void PoofController::AddGuiConfetti()
{
    if (self && self->particleGuiConfetti)
        self->particleGuiConfetti->Play();
}

void PoofController::AddGuiConfettiSpherical(engine::Vec3 position)
{
    if (!self || !self->particleGuiConfettiSpherical)
        return;
    self->particleGuiConfettiSpherical->GetNode().SetPosition(position);
    self->particleGuiConfettiSpherical->Play();
}

void PoofController::StartTreeExplosion(engine::Vec3 position)
{
    if (self)
        self->StartSequence(self->Sequence_TreeExplosion(position, 0.75f));
}

// The trees spring out fast with a small quiver, then settle back over a second.
engine::Sequence PoofController::Sequence_TreeExplosion(engine::Vec3 position, float blowTime)
{
    // The shared pointer keeps the material alive across the waits, even if GlobeInteraction goes
    // away meanwhile.
    const std::shared_ptr<engine::Material> trees =
        GlobeInteraction::instance ? GlobeInteraction::instance->matTrees : nullptr;
    if (!trees)
        co_return;
    const engine::Vec3 direction = engine::math::Normalized(position);
    trees->SetVector("_ExploDir", engine::Vec4(direction, 0));
    float blow = 0;
    float w = 0;
    constexpr float target = 1.5f;
    for (float t = 0; t < blowTime; t += engine::Time::deltaTime) {
        // Closes a share of the remaining gap each frame: at 60 frames a second that is a tenth,
        // so blow goes 0, 0.15, 0.285. The cap of 1 keeps a long frame from shooting past the
        // target.
        blow += (target - blow) * std::min(1.0f, 6 * engine::Time::deltaTime);
        // The quiver is added to w alone, so it does not build up in blow.
        w = blow + 0.025f * std::sin(40 * t);
        trees->SetVector("_ExploDir", engine::Vec4(direction, w));
        co_await engine::wait::EndOfFrame {};
    }
    float t = 0;
    do {
        // Eases toward 0 from the last w, quiver included, so the trees do not jump between the
        // two phases.
        w += (0 - w) * std::min(1.0f, 4 * engine::Time::deltaTime);
        trees->SetVector("_ExploDir", engine::Vec4(direction, w));
        t += engine::Time::deltaTime;
        co_await engine::wait::EndOfFrame {};
    } while (t < 1);
}

void PoofController::ShowShortText(engine::Vec3 position, const std::string& text)
{
    if (!self)
        return;
    engine::SceneObject* object = TakeShortText();
    if (!object)
        return;
    // A reused text was hidden by RemoveFinishedText, so it is shown before its animation plays.
    object->SetActive(true);
    object->GetNode().SetPositionAndRotation(position, GeoPos(position).GetOrientationXZ());
    if (auto* label = object->GetComponentInChildren<engine::TextMesh>(true))
        label->SetText(text);
    if (auto* animation = object->GetComponentInChildren<engine::Animation>(true))
        animation->Play("Text_OpenAndSlowFade");
    // From here on RemoveFinishedText watches the text and puts it away when its animation ends.
    activeTexts.emplace_back(object);
}

void PoofController::AddLightFlash(engine::Vec3 position, engine::Rgba colour, float intensity, float duration)
{
    // There is only one light, and an attached one keeps it until its time is up; a flash asked
    // for meanwhile is dropped.
    if (!self || lightTimer >= 0 || !self->flashLight)
        return;
    self->flashLight->GetNode().SetPosition(position);
    self->flashLight->SetColor(colour);
    flashIntensity = intensity;
    flashDuration = duration;
    // Starts the flash, or restarts one that is running; StepFlash sets the intensity from the
    // next step on.
    flashTimer = 0;
}

void PoofController::AttachLightToNode(engine::SceneObject& node, engine::Rgba colour, float intensity, float duration)
{
    if (!self || !self->flashLight)
        return;
    lightPivot = &node;
    self->flashLight->GetNode().SetPosition(node.GetNode().Position());
    self->flashLight->SetColor(colour);
    self->flashLight->SetIntensity(intensity);
    // Starts the countdown in StepAttachedLight, and also blocks AddLightFlash until the value
    // falls below 0.
    lightTimer = duration;
}

void PoofController::PlayCitySpotAnim(const City& city, const std::string& clip, MyDelegateType callback)
{
    if (!self || !self->animCitySpot)
        return;
    self->animCitySpot->GetNode().SetPositionAndRotation(city.GetNode().Position(), city.GetNode().Rotation());
    self->StartSequence(self->Sequence_WaitForAnim(self->animCitySpot, clip, std::move(callback)));
}

// The arguments are taken by value, because the sequence runs on after the caller's own variables
// are gone.
engine::Sequence PoofController::Sequence_WaitForAnim(
    engine::Handle<engine::Animation> animation, std::string clip, MyDelegateType callback)
{
    animation->Play(clip);
    if (!callback)
        co_return;
    // Also ends when the animation is destroyed, so the callback still runs in that case.
    while (animation && animation->IsPlaying())
        co_await engine::wait::EndOfFrame {};
    callback();
}

// Writes one flower into the next slot of the shared mesh. The slots are used in a circle, so once
// maxFlowers are planted each new flower replaces the oldest.
void PoofController::AddFlower(engine::Vec3 surfacePoint)
{
    // The arrays are filled by BuildFlowerMesh and emptied by Reset; without them the slot writes
    // below would run out of range.
    if (!flowerMesh || vs.size() != size_t(FlowerVertices))
        return;
    const engine::Vec3 n = engine::math::Normalized(surfacePoint);
    // Lifted slightly off the surface, so the flat quad does not flicker against the ground.
    const engine::Vec3 q = surfacePoint + 0.01f * n;
    static constexpr engine::Rgba Red {1, 0, 0, 1};
    static constexpr engine::Rgba Yellow {1, 235.0f / 255, 4.0f / 255, 1};
    // The fourth colour is the midpoint of red and yellow, an orange of about (1, 0.46, 0.01).
    static constexpr engine::Rgba Colours[] {Red, {0, 0, 1, 1}, Yellow,
        {(Red.r + Yellow.r) / 2, (Red.g + Yellow.g) / 2, (Red.b + Yellow.b) / 2, 1}};
    const engine::Rgba colour = Colours[engine::Random::Range(0, 4)];
    engine::Vec3 p1, p2;
    Utils::Get2Perpendicalur(n, p1, p2);
    const float s = engine::Random::Range(0.03f, 0.04f);
    const size_t v = size_t(flowerIndex);
    // The corners go round the centre in the order the triangle indices expect. Each lies s away
    // from q, so s is half the diagonal: 0.035 makes a square 0.07 from corner to corner.
    vs[v] = q + s * p2;
    vs[v + 1] = q + s * p1;
    vs[v + 2] = q - s * p2;
    vs[v + 3] = q - s * p1;
    std::fill_n(cs.begin() + std::ptrdiff_t(v), 4, colour);
    flowerMesh->SetPositions(vs);
    flowerMesh->SetColors(cs);
    // The bounds must grow with the flowers, or the mesh could be culled while some are in view.
    flowerMesh->RecalculateBounds();
    flowerIndex += 4;
    if (flowerIndex >= FlowerVertices)
        flowerIndex = 0;
}

void PoofController::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("particlePoof", particlePoof);
    fields.Ref("particlePoofWithDrag", particlePoofWithDrag);
    fields.Ref("particlePoofUi", particlePoofUi);
    fields.Ref("particleNimbus", particleNimbus);
    fields.Ref("particleNimbusGold", particleNimbusGold);
    fields.Ref("particleNimbusLong", particleNimbusLong);
    fields.Ref("particleItemCollect", particleItemCollect);
    fields.Ref("particleAuraRays", particleAuraRays);
    fields.Ref("particleFireworks", particleFireworks);
    fields.Ref("particleRocketsAndFireworks", particleRocketsAndFireworks);
    fields.Ref("particleCityUnlockFireworks", particleCityUnlockFireworks);
    fields.Ref("particleGuiConfetti", particleGuiConfetti);
    fields.Ref("particleGuiConfettiSpherical", particleGuiConfettiSpherical);
    fields.Ref("particleSmokeRing", particleSmokeRing);
    fields.Ref("particleSharpItemRays_FX", particleSharpItemRays_FX);
    fields.Ref("particleSleep", particleSleep);
    fields.Ref("animCitySpot", animCitySpot);
    fields.Ref("particlesByName", particlesByName);
    fields.Ref("flashLight", flashLight);
    std::vector<engine::Curve::Key> keys;
    // The keys are gathered in a local list first, so the present curve is replaced only when the
    // field is read.
    if (fields.ReadList("flashCurve", [&keys](engine::FieldReader& key) {
            engine::Curve::Key k;
            key.Read("time", k.time);
            key.Read("value", k.value);
            keys.push_back(k);
        }))
        flashCurve = engine::Curve(std::move(keys));
    fields.Ref("modelFlowers", modelFlowers);
    fields.Read("shortText", shortText);
    std::vector<std::string> materials;
    // Materials are stored as paths; one that does not load is left out, and without the field the
    // present list stays.
    if (fields.Read("matDynamicLit", materials)) {
        matDynamicLit.clear();
        for (const auto& path : materials)
            if (auto material = engine::Material::Load(path))
                matDynamicLit.push_back(std::move(material));
    }
}

} // namespace game
