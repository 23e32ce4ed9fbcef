/*
 * Plays the scene that follows winning a wonder: its model comes out of the ground on the globe,
 * then a star and a banner follow. Sequence_SpawnWonder is the timeline. It turns and flies the
 * camera, puts the model in place, starts its clip and spaces the effects with timed waits, then
 * hands over to Sequence_Dust, which runs frame by frame until the clip stops. The wonder can
 * vanish during a wait, so a handle to it is tested before the model is used again.
 */
#include "missions/CutScene_SpawnWonder.h"

#include "missions/DependencyNode.h"
#include "missions/Page_CutScene.h"

#include "characters/CharacterController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/StarController.h"

#include "globe/CameraController.h"
#include "globe/Globe.h"
#include "globe/PoofController.h"
#include "globe/SoundManager.h"

#include "mesh/MeshUtils.h"

#include "world/City.h"
#include "world/GeoPos.h"
#include "world/Wonder.h"
#include "world/WonderInfo.h"

#include "core/Analytics.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/ProgressionPageHooks.h"
#include "core/StatusBarHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Plane.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/platform/Localization.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

#include <cmath>

namespace game {

namespace {

constexpr const char* Clip = "souvenir_acquired";
constexpr float CameraLift = 1.5f;
constexpr float TurnSeconds = 8;
constexpr float FlightSeconds = 2;
constexpr float RiseSeconds = 1.4f;
constexpr float BoomSeconds = 0.2f;
constexpr float ShockwaveSeconds = 0.7f;
constexpr float StarSeconds = 2;
constexpr float ReturnLift = 2;
constexpr float ReturnSeconds = 2;
constexpr float StarLatitudeSouth = 3;
constexpr float WideStarRadius = 0.3f;
constexpr int StatusPhaseEverything = 4;
constexpr float DustVelocity = 1.7f;

// Looks only at the node's first child. Callers take null to mean that there is no clip to play or
// wait for.
engine::Animation* ModelAnimation(const Wonder& w)
{
    const engine::Node& node = w.GetNode();
    return node.Children().empty() ? nullptr : node.Child(0).Object().GetComponent<engine::Animation>();
}

// The object is switched off and on again after the pose and flags are set, so whatever its
// components do on activation finds the final state.
void Place(Wonder& w, WonderInfo& info)
{
    w.GetNode().SetPositionAndRotation(info.geopos.GetWorldPos(),
        info.geopos.GetOrientationXZ() * engine::math::AngleAxis(info.angle, {0, 1, 0}));
    info.placed = true;
    info.acquired = true;
    w.Object().SetActive(false);
    DependencyNode::SetAcquired(DependencyNode::Type::WONDER, info.name);
    w.Object().SetActive(true);
}

// Falls back from the avatar to the current city, and to a default position when there is neither,
// so the camera flight has a target in each case.
GeoPos AvatarGeoPos()
{
    if (const CharacterController* avatar = NPCController::player.Get())
        return GeoPos(avatar->GetNode().Position());
    return GameState::currentCity ? GameState::currentCity->geopos : GeoPos();
}

void ShowBanner(const WonderInfo& info)
{
    if (auto* bar = Hook<ProgressionPageHooks>::Get())
        bar->ShowMessage(engine::Localization::Get(info.name), engine::Localization::Get("you_got_a_wonder"));
}

} // namespace

// At 200 puffs a second a frame of 0.016 s owes 3.2, so 3 are returned and about 0.2 stays in
// remainder; the next such frame owes 3.4. Without the carry, the rate would drop with short
// frames.
int CutScene_SpawnWonder::PuffsThisFrame(float& remainder, float frame_time)
{
    const float due = remainder + frame_time * PuffsPerSecond;
    const int n = int(std::floor(due));
    remainder = due - float(n);
    return n;
}

int CutScene_SpawnWonder::EmitDust(const std::vector<engine::Vec3>& crossings, int count)
{
    // An empty list gives zero draws whatever the count, so Random::Range is not called with an
    // empty range.
    const bool all = int(crossings.size()) < count;
    const int draws = all ? int(crossings.size()) : count;
    int emitted = 0;
    for (int i = 0; i < draws; ++i) {
        const engine::Vec3 point = all ? crossings[size_t(i)] : crossings[size_t(engine::Random::Range(0, int(crossings.size())))];
        const engine::Vec3 surface = Globe::GetSurfacePos(point);
        // Positions are measured from the globe's centre, so a positive product means the surface
        // lies farther out than the point. Points on or above the surface give no puff and lower
        // the returned number.
        if (engine::math::Dot(surface - point, point) > 0) {
            PoofController::AddPoof(surface);
            ++emitted;
        }
    }
    return emitted;
}

engine::Sequence CutScene_SpawnWonder::Sequence_SpawnWonder(Wonder& wonder)
{
    // The reference alone can't tell whether the wonder still exists after a wait; this handle
    // can.
    const engine::Handle<Wonder> w(&wonder);
    WonderInfo* info = wonder.info;
    if (!info)
        co_return;
    Page_CutScene::ShowLetterbox(true);
    Analytics::AddEvent("spawn_wonder", Analytics::SendEvent::ALWAYS, "wonder", wonder.Object().Name());
    SoundManager::TransitionTo("Reward", 0.5f, false);
    // Bearings -360 and 0 are the same heading, so the lerp makes one full turn. It takes longer
    // than the flight and goes on after the camera has arrived.
    if (CameraController::instance)
        CameraController::instance->cameraBearing = -360;
    CameraController::StartBearingLerp(0, TurnSeconds, CameraController::Mode::EASE_INOUT);
    CameraController::StartGeoPosLerp(info->geopos.Elevate(CameraLift), FlightSeconds, CameraController::Mode::EASE_INOUT);
    Place(wonder, *info);
    if (engine::Animation* anim = ModelAnimation(wonder)) {
        anim->Play(Clip);
        // Poses the model at the start of the clip at once, so it isn't seen standing finished
        // before the animation first advances.
        anim->SampleFirstFrame(Clip);
    }
    SoundManager::PlaySound("SND_WHOOSH_OUT_CARD0");
    SoundManager::PlaySound("SND_WONDER_COMPLETE");
    co_await engine::wait::Seconds {RiseSeconds};
    if (!w)
        co_return;
    SoundManager::PlaySound("SND_BOOM");
    const engine::Vec3 at = wonder.GetNode().Position();
    PoofController::AddRocketsAndFireworks(at);
    info->OccupyGeoSpot();
    co_await engine::wait::Seconds {BoomSeconds};
    if (!w)
        co_return;
    PoofController::AddCirclePoofWithDrag(wonder.GetNode(), 0, DustVelocity, 1);
    PoofController::StartTreeExplosion(at);
    PoofController::AddGuiConfetti();
    co_await engine::wait::Seconds {ShockwaveSeconds};
    if (!w)
        co_return;
    const engine::SequenceHandle dust = StartSequence(Sequence_Dust(wonder));
    // Dust ends when the clip stops, so this wait also holds the star back until the rise is over.
    // Without a mesh or a playing clip it returns straight away.
    co_await dust;
    if (!w)
        co_return;
    // A copy, so moving the star south leaves the wonder's own position alone.
    GeoPos star = info->geopos;
    star.lattitude -= StarLatitudeSouth;
    StarController::SpawnStarFromGround(star, &wonder.Object(), info->boundRadius > WideStarRadius);
    if (auto* bar = Hook<StatusBarHooks>::Get())
        bar->EnterPhase(StatusPhaseEverything);
    co_await engine::wait::Seconds {StarSeconds};
    Page_CutScene::ShowLetterbox(false);
    CameraController::StartGeoPosLerp(AvatarGeoPos().Elevate(ReturnLift), ReturnSeconds, CameraController::Mode::EASE_INOUT);
    co_await engine::wait::Seconds {ReturnSeconds};
    ShowBanner(*info);
}

// The dust where the model breaks the ground, while its rise plays; a model without a mesh has none.
engine::Sequence CutScene_SpawnWonder::Sequence_Dust(Wonder& wonder)
{
    const engine::Handle<Wonder> w(&wonder);
    const auto* renderer = wonder.Object().GetComponentInChildren<engine::MeshRenderer>(true);
    if (!renderer || !renderer->SharedMesh() || !wonder.info)
        co_return;
    const engine::Handle<engine::SceneObject> meshObject(&renderer->Object());
    // The shared pointer keeps the mesh alive across the frames, while the handle above tells when
    // the object that carries it is gone.
    const std::shared_ptr<engine::Mesh> mesh = renderer->SharedMesh();
    const engine::Vec3 ground = wonder.info->geopos.GetWorldPos();
    float remainder = 0;
    std::vector<engine::Vec3> crossings;
    while (w && meshObject) {
        const engine::Animation* anim = ModelAnimation(wonder);
        if (!anim || !anim->IsPlaying(Clip))
            co_return;
        const engine::Node& node = meshObject->GetNode();
        // The ground plane, with its normal pointing out from the globe's centre, is brought into
        // the mesh's space, so only the few crossings need transforming and not each vertex. It is
        // rebuilt each frame because the clip moves the node.
        const engine::Plane plane(node.InverseTransformDirection(engine::math::Normalized(ground)), node.InverseTransformPoint(ground));
        crossings.clear();
        MeshUtils::FindMeshIntersectionsWithPlane(*mesh, plane, crossings);
        for (engine::Vec3& p : crossings)
            p = node.TransformPoint(p);
        EmitDust(crossings, PuffsThisFrame(remainder, engine::Time::deltaTime));
        co_await engine::wait::EndOfFrame {};
    }
}

} // namespace game
