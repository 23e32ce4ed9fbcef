#include "globe/GlobeInteraction.h"

#include "globe/CameraController.h"
#include "globe/InputController.h"

#include "world/AchievementHooks.h"
#include "world/AvatarHooks.h"
#include "world/GeoPos.h"

#include "mesh/CreateMesh.h"

#include "core/GameSettings.h"
#include "core/Hook.h"
#include "core/Loader.h"
#include "core/Menu.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr float MaxBendSpin = 100;
constexpr float BendScale = 0.005f;

bool SunFollowsAvatar(Menu::State state)
{
    using S = Menu::State;
    return state == S::Overview_Travel || state == S::Question || state == S::Travel || state == S::Inventory ||
        state == S::CutScene || state == S::CityArrival;
}

void SetVectorIfAny(const std::shared_ptr<engine::Material>& material, std::string_view property, Vec4 value)
{
    if (material)
        material->SetVector(property, value);
}

} // namespace

GlobeInteraction* GlobeInteraction::instance = nullptr;

void GlobeInteraction::Reset()
{
    instance = nullptr;
    isZoomable = true;
    spinSpeedAvg = Vec2(0);
    unappliedSpin = Vec3(0);
    unappliedZoom = 0;
}

void GlobeInteraction::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("pivotGlobe", pivotGlobe);
    fields.Ref("meshHorizon", meshHorizon);
    matTrees = Utils::ReadMaterial(fields, "matTrees");
    matTreesWhite = Utils::ReadMaterial(fields, "matTreesWhite");
    matClouds = Utils::ReadMaterial(fields, "matClouds");
}

void GlobeInteraction::OnCreate() { instance = this; }

void GlobeInteraction::OnBegin()
{
    instance = this;
    if (engine::MeshRenderer* horizon = meshHorizon.Get()) {
        auto ring = std::make_shared<engine::Mesh>("Horizon");
        CreateMesh::CreateRing(*ring, earth_radius, earth_radius + 1, 48, 1);
        horizon->SetSharedMesh(std::move(ring));
    }
    isZoomable = true;
    ResetMaterialProperties();
}

void GlobeInteraction::Tick()
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings || !settings->fixedSun || !SunFollowsAvatar(Menu::GetState()) || !CameraController::instance)
        return;
    AvatarHooks* avatar = Hook<AvatarHooks>::Get();
    const engine::Node* player = avatar ? avatar->Player() : nullptr;
    if (!player)
        return;
    GeoPos under;
    under.SetEuclidianPos(player->Position());
    CameraController::instance->solarLongitude = under.longitude;
}

void GlobeInteraction::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void GlobeInteraction::OnAppQuit() { ResetMaterialProperties(); }

void GlobeInteraction::ResetMaterialProperties() const
{
    const Vec4 none(0, 0, 0, 0);
    SetVectorIfAny(matTrees, "_RotAxis", none);
    SetVectorIfAny(matTreesWhite, "_RotAxis", none);
    SetVectorIfAny(matClouds, "_RotAxis", none);
    SetVectorIfAny(matTrees, "_ExploDir", Vec4(0, 1, 0, 0));
    SetVectorIfAny(matTreesWhite, "_ExploDir", Vec4(0, 1, 0, 0));
}

void GlobeInteraction::StopGlobeRoll()
{
    unappliedSpin = Vec3(0);
    unappliedZoom = 0;
}

void GlobeInteraction::PerformGlobeDragging(bool allowInput)
{
    // A press claimed by a page or button leaves the stored spin and zoom waiting.
    if (!InputController::GetCapture().empty()) {
        CameraController::ApplyFocusToGlobe();
        return;
    }
    CameraController* camera = CameraController::instance;
    const float altitudeBefore = camera ? camera->cameraGeoPos.altitude : 0;
    const float dt = engine::Time::deltaTime;
    const bool oneFinger = InputController::IsDragging() && InputController::GetNumTouches() == 1;
    const bool oneFingerDrag = allowInput && oneFinger;

    if (!oneFingerDrag && InputController::IsDown()) {
        const float brake = engine::math::Clamp01(4 * dt);
        unappliedSpin = Vec3(engine::math::Lerp(Vec2(unappliedSpin), Vec2(0), brake), 0);
    }
    if (oneFingerDrag)
        unappliedSpin += InputController::GetDeltaPos();

    const float lattitude = camera ? camera->cameraGeoPos.lattitude : 0;
    const float k = 2 - engine::math::Clamp01(std::cos(lattitude * GeoPos::Deg2Rad));
    const float share = oneFinger ? 1.0f : 0.5f;
    const Vec3 applied = unappliedSpin * std::clamp(4 * dt, 0.0f, 0.2f);
    unappliedSpin -= applied * share;

    const float screenHeight = std::max(1.0f, engine::Device::ScreenSize().y);
    spinSpeedAvg = Vec2(k * applied.x, applied.y) / screenHeight * std::clamp(altitudeBefore, 0.01f, 10.0f) * 15.0f;
    CameraController::ApplyDragging(spinSpeedAvg);

    if (instance && instance->matTrees)
        instance->BendAlongSpin();
    ApplyZoom(allowInput);
}

void GlobeInteraction::BendAlongSpin() const
{
    Vec3 spin = unappliedSpin;
    const float length = engine::math::Length(spin);
    if (length > MaxBendSpin)
        spin *= MaxBendSpin / length;
    Vec3 axis = Vec3(spin.y, -spin.x, 0) * BendScale;
    if (const engine::Camera* eye = engine::Camera::Main())
        axis = eye->GetNode().TransformVector(axis);
    const Vec4 bend(axis, 0);
    SetVectorIfAny(matTrees, "_RotAxis", bend);
    SetVectorIfAny(matTreesWhite, "_RotAxis", bend);
    SetVectorIfAny(matClouds, "_RotAxis", bend);
}

void GlobeInteraction::ApplyZoom(bool allowInput)
{
    if (!isZoomable || !allowInput) {
        unappliedZoom = 0;
        return;
    }
    unappliedZoom += InputController::GetDeltaZoom();
    if (unappliedZoom == 0)
        return;
    const float z = unappliedZoom * 4 * engine::Time::deltaTime;
    unappliedZoom -= z;
    CameraController* camera = CameraController::instance;
    if (!camera)
        return;
    const float altitude = std::clamp((1 - z) * camera->cameraGeoPos.altitude, MinAltitude, MaxAltitude);
    camera->cameraGeoPos.altitude = altitude;
    camera->cameraTilt = CameraController::FindTiltFromAltitude(altitude);
    if (altitude > 11)
        if (AchievementHooks* achievements = Hook<AchievementHooks>::Get())
            achievements->MarkAsAccomplished("SPACE_VIEW");
}

void GlobeInteraction::LoadGlobeScene()
{
    // The menu may be created before the interaction of the same scene.
    if (!instance) {
        const auto found = engine::Runtime::Get().FindObjectsOfType<GlobeInteraction>();
        instance = found.empty() ? nullptr : found.front();
    }
    if (instance)
        GeoPos::pivotGlobe = instance->pivotGlobe;
    else
        engine::Log::Warning("No globe interaction in the loaded scenes; the globe has no node");
    auto& scenes = engine::Runtime::Get().Scenes();
    if (scenes.GetSceneByName("Globe"))
        return;
    if (!engine::Runtime::Get().FindObjectsOfType<Loader>(true).empty())
        return;
    scenes.LoadSceneAsync("Globe");
}

} // namespace game
