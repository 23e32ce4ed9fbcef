/*
 * Declares a scene component whose effect calls are static while the systems they play are fields
 * of an instance, so a call can reach those fields only through the static self pointer. What has
 * to last between calls, such as the current flash, the flower mesh and the short texts, is static
 * too: it is shared by the whole program and outlives the component until something clears it.
 * Private helpers cover emission, steps that take a time slice, and sequences.
 */
#pragma once

#include "engine/base/Curve.h"
#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class Node;
class ParticleSystem;
class SceneObject;
} // namespace engine

namespace game {

class City;

// The one catalogue of shared visual effects: every effect is a static call that fires at a place, so
// callers never hold effect objects. Puffs and halos are single particles emitted into a few long-lived
// systems; flowers share one mesh of fixed capacity.
class PoofController : public engine::Component {
public:
    using MyDelegateType = std::function<void()>;
    using System = engine::Handle<engine::ParticleSystem>;

    // A handle can resolve to null once its target is gone, so a use has to test what Get returns.
    System particlePoof;
    System particlePoofWithDrag;
    System particlePoofUi;
    System particleNimbus;
    System particleNimbusGold;
    System particleNimbusLong;
    System particleItemCollect;
    System particleAuraRays;
    System particleFireworks;
    System particleRocketsAndFireworks;
    std::vector<System> particleCityUnlockFireworks;
    System particleGuiConfetti;
    System particleGuiConfettiSpherical;
    System particleSmokeRing;
    System particleSharpItemRays_FX;
    System particleSleep;
    engine::Handle<engine::Animation> animCitySpot;
    std::vector<System> particlesByName;
    engine::Handle<engine::Light> flashLight;
    engine::Curve flashCurve;
    engine::Handle<engine::MeshRenderer> modelFlowers;
    std::string shortText; // template path
    std::vector<std::shared_ptr<engine::Material>> matDynamicLit;

    // A raw pointer that does not keep the component alive, so it must not be followed after the
    // component is gone.
    static PoofController* self;
    // One set of values for one flash: two cannot fade side by side, as a second has nowhere to
    // keep its own timer.
    static float flashIntensity;
    static float flashDuration;
    static float flashTimer;
    static int currentFireworkIdx;
    static engine::Handle<engine::SceneObject> lightPivot;
    static float lightTimer;
    // Shared ownership from a static: the mesh lives at least as long as this pointer holds it,
    // even past the component.
    static std::shared_ptr<engine::Mesh> flowerMesh;
    static int flowerIndex;
    static constexpr int maxFlowers = 1024;
    static std::vector<engine::Vec3> vs;
    static std::vector<engine::Rgba> cs;
    static std::vector<engine::Vec2> uvs;
    static std::vector<engine::Handle<engine::SceneObject>> activeTexts;
    // Finished texts, hidden, shown again by the next ShowShortText instead of a new copy.
    static std::vector<engine::Handle<engine::SceneObject>> idleTexts;

    static engine::ParticleSystem* FindParticleSystem(std::string_view name);
    static engine::ParticleSystem* StartParticles(std::string_view name, engine::Vec3 localPosition);
    static engine::ParticleSystem* StopParticles(std::string_view name);
    static engine::ParticleSystem* StartFuse(engine::Vec3 localPosition);
    static void StopFuse();

    static void AddPoof(engine::Vec3 position);
    static void AddSleepParticle(engine::Vec3 surfacePoint);
    // The first argument picks the overload: a node comes with a height, while the bare position
    // below takes none. Both end with velocity, then lifetimeFactor, two floats that swap without
    // a compile error.
    static void AddCirclePoof(const engine::Node& node, float height, float velocity, float lifetimeFactor);
    static void AddCirclePoofWithDrag(const engine::Node& node, float height, float velocity, float lifetimeFactor);
    static void AddCirclePoof(engine::Vec3 position, float velocity, float lifetimeFactor);
    static void AddCirclePoofUi(engine::Vec3 position, engine::Vec3 normal, float velocity, float lifetimeFactor);
    static void AddNimbus(engine::Vec3 position);
    static void AddNimbusGold(engine::Vec3 position);
    static void AddNimbusLong(engine::Vec3 position);
    static void StopNimbusLong();
    static void AddItemCollect(engine::Vec3 position);
    static void AddAuraRays(engine::Vec3 position);
    static void AddFireworks(engine::Vec3 position);
    static void AddRocketsAndFireworks(engine::Vec3 position);
    static void AddCityUnlockFireworks(engine::Vec3 position);
    static void AddSmokeRingPuff(engine::Vec3 position);
    static void SharpItemRays_FX(engine::Vec3 position);
    // The result has the type StopFx takes, so a caller can keep it to end the rays. It is a raw
    // pointer and does not keep the system alive.
    static engine::ParticleSystem* StartCityRays(engine::Vec3 position);
    static void StopFx(engine::ParticleSystem* system);
    static void AddGuiConfetti();
    static void AddGuiConfettiSpherical(engine::Vec3 position);
    static void StartTreeExplosion(engine::Vec3 position);
    static void ShowShortText(engine::Vec3 position, const std::string& text);
    static void AddLightFlash(engine::Vec3 position, engine::Rgba colour, float intensity, float duration);
    static void AttachLightToNode(engine::SceneObject& node, engine::Rgba colour, float intensity, float duration);
    // An empty callback converts to MyDelegateType without complaint, but calling an empty
    // std::function throws, so it has to be tested before the call.
    static void PlayCitySpotAnim(const City& city, const std::string& clip, MyDelegateType callback);
    static void AddFlower(engine::Vec3 surfacePoint);

    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override;
    void OnRemoved() override;

private:
    static void Ring(engine::ParticleSystem* system, int count, engine::Vec3 a, engine::Vec3 b, engine::Vec3 centre,
        float velocity, float lifetimeFactor);
    static void PlaceUprightAndPlay(engine::ParticleSystem* system, engine::Vec3 position);
    static void EmitOne(engine::ParticleSystem* system, engine::Vec3 position);
    static void PointGravityAt(engine::Vec3 position);
    void BuildFlowerMesh();
    void StepFlash(float dt);
    void StepAttachedLight(float dt);
    // Const covers only the component itself: the materials sit behind shared pointers, so they
    // can still be changed from here.
    void WriteDynamicLight() const;
    void RemoveFinishedText();
    static engine::SceneObject* TakeShortText();

    engine::Sequence Sequence_Fireworks(System system);
    engine::Sequence Sequence_TreeExplosion(engine::Vec3 position, float blowTime);
    // The clip and callback are taken by value, so the sequence has its own copies and does not
    // depend on the caller's string, which PlayCitySpotAnim receives only by reference.
    engine::Sequence Sequence_WaitForAnim(engine::Handle<engine::Animation> animation, std::string clip,
        MyDelegateType callback);
};

} // namespace game
