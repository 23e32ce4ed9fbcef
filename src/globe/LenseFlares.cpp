#include "globe/LenseFlares.h"

#include "globe/CameraController.h"
#include "globe/SkyMaterials.h"

#include "engine/base/Log.h"
#include "engine/base/Ray.h"
#include "engine/base/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace game {

namespace {

using engine::Vec3;
namespace math = engine::math;

} // namespace

void LenseFlares::ReadFields(engine::FieldReader& f)
{
    mat = ReadSkyMaterial(f, "mat");
    f.Read("fadeSpeed", fadeSpeed);
    f.Read("brightness", brightness);
    f.Ref("root", root);
    f.Ref("origMeshFilter", origMeshFilter);
    if (std::vector<std::string> names; f.Read("ignoreLayers", names)) {
        ignoreLayers = 0;
        for (const auto& name : names)
            ignoreLayers |= 1u << engine::Layers::NameToLayer(name);
    }
    f.ReadList("flares", [this](engine::FieldReader& e) {
        LenseFlareInfo info;
        e.Read("imageIndex", info.imageIndex);
        if (info.imageIndex < 0 || info.imageIndex >= int(uv_rects.size())) {
            e.Report("imageIndex", "no atlas cell " + std::to_string(info.imageIndex) + " (0 to 10)");
            info.imageIndex = 0;
        }
        e.Read("pos", info.pos);
        e.Read("size", info.size);
        e.Read("color", info.color);
        e.Read("rotate", info.rotate);
        flares.push_back(info);
    });
    f.Read("color", color);
    f.Read("dynamicPropertyUpdate", dynamicPropertyUpdate);
}

void LenseFlares::OnBegin()
{
    opacity = 0;
    colors = {};
    meshes.clear();
    if (!origMeshFilter || !root || !origMeshFilter->SharedMesh()) {
        if (!flares.empty())
            engine::Log::Warning("LenseFlares on '" + GetNode().Path() + "': no quad template or root, no flare");
        flares.clear();
        return;
    }
    for (auto& flare : flares) {
        engine::SceneObject* copy = engine::Resources::Instantiate(origMeshFilter->Object(), &root->GetNode());
        auto* renderer = copy ? copy->GetComponent<engine::MeshRenderer>() : nullptr;
        if (!renderer)
            continue;
        copy->SetActive(true);
        auto mesh = std::make_shared<engine::Mesh>(*renderer->SharedMesh());
        renderer->SetSharedMesh(mesh);
        flare.mesh = engine::Handle<engine::MeshRenderer>(renderer);
        meshes.push_back(std::move(mesh));
    }
    ApplyProperties();
}

void LenseFlares::ApplyProperties()
{
    for (size_t i = 0; i < flares.size() && i < meshes.size(); ++i) {
        LenseFlareInfo& flare = flares[i];
        if (flare.mesh)
            flare.mesh->GetNode().SetLocalScale(Vec3(flare.size));
        flare.color0 = flare.color;
        const UvRect& r = uv_rects[size_t(flare.imageIndex)];
        const float xMin = r.x, xMax = r.x + r.width, yMin = r.y, yMax = r.y + r.height;
        engine::Mesh& mesh = *meshes[i];
        mesh.SetTriangles({}, 0);
        mesh.SetPositions({corners.begin(), corners.end()});
        mesh.SetUvs({{xMin, 1 - yMin}, {xMax, 1 - yMin}, {xMax, 1 - yMax}, {xMin, 1 - yMax}});
        colors.fill(flare.color);
        mesh.SetColors({colors.begin(), colors.end()});
        mesh.SetTriangles({indices.begin(), indices.end()}, 0);
    }
}

float LenseFlares::FadeTarget(const engine::Camera& camera, Vec3 sun) const
{
    const engine::Vec2 screen = camera.TargetSize();
    if (sun.x < 0 || sun.y < 0 || sun.x >= screen.x || sun.y >= screen.y || sun.z < 0)
        return 0;
    engine::RaycastHit hit;
    const bool hidden = engine::Physics::Raycast(camera.ScreenPointToRay(sun), QuadDepth, ~ignoreLayers, hit);
    return hidden ? 0.0f : 1.0f;
}

void LenseFlares::PlaceElements(const engine::Camera& camera, Vec3 sun) const
{
    const engine::Vec2 screen = camera.TargetSize();
    const Vec3 centre(screen.x / 2, screen.y / 2, QuadDepth);
    const Vec3 centreWorld = camera.ScreenToWorldPoint(centre);
    const engine::Node& eye = camera.GetNode();
    for (const auto& flare : flares) {
        if (!flare.mesh)
            continue;
        const Vec3 q = sun + (centre - sun) * flare.pos;
        const Vec3 world = camera.ScreenToWorldPoint(Vec3(q.x, q.y, QuadDepth));
        // Our quads show their front towards their -z: facing the camera is looking along its forward.
        const Vec3 away = world - centreWorld;
        const bool turned = flare.rotate && math::Length(away) > math::Epsilon;
        engine::Node& node = flare.mesh->GetNode();
        node.SetPosition(world);
        node.SetRotation(math::LookRotation(eye.Forward(), turned ? away : eye.Up()));
    }
}

void LenseFlares::LateTick()
{
    const engine::Camera* camera = CameraController::mainCamera.Get();
    if (!camera)
        return;
    const Vec3 sun = camera->WorldToScreenPoint(GetNode().Position());
    opacity = math::Lerp(opacity, FadeTarget(*camera, sun), math::Clamp01(fadeSpeed * engine::Time::deltaTime));
    if (mat)
        mat->SetColor("_Color", engine::Rgba {color.r, color.g, color.b, color.a * opacity * brightness});
    PlaceElements(*camera, sun);
    if (dynamicPropertyUpdate)
        ApplyProperties();
}

} // namespace game
