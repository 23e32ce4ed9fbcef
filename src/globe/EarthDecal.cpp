#include "globe/EarthDecal.h"

#include "globe/ContentEditing.h"
#include "globe/ContinentMesh.h"
#include "globe/Globe.h"

#include "mesh/SimpleMesh.h"
#include "world/GeoPos.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Runtime.h"

#include <array>
#include <vector>

namespace game {

using engine::Vec3;

std::unique_ptr<SimpleMesh> EarthDecal::meshEarth;

namespace {

constexpr float SamePoint = 1e-10f;

// The four work meshes every cut reuses, so that a cut allocates no new meshes.
std::array<SimpleMesh, 4>& Clipped()
{
    static std::array<SimpleMesh, 4> meshes;
    return meshes;
}

Vec3 OnPlane(Vec3 v, Vec3 unitNormal) { return v - unitNormal * engine::math::Dot(v, unitNormal); }

Globe* FindGlobe()
{
    if (Globe::instance)
        return Globe::instance;
    const auto found = engine::Runtime::Get().FindObjectsOfType<Globe>();
    return found.empty() ? nullptr : found.front();
}

void UseGlobeNode()
{
    if (engine::SceneObject* gfx = Globe::FindSceneObject("GlobeGfxRoot"))
        GeoPos::pivotGlobe = engine::Handle<engine::SceneObject>(*gfx);
}

} // namespace

void EarthDecal::CreateEarthSimpleMesh()
{
    if (meshEarth)
        return;
    const Globe* globe = FindGlobe();
    if (!globe)
        return;
    meshEarth = std::make_unique<SimpleMesh>();
    SimpleMesh part;
    for (const auto& land : globe->listEarthMesh) {
        const auto* renderer = land ? land->GetComponent<engine::MeshRenderer>() : nullptr;
        if (!renderer || !renderer->SharedMesh())
            continue;
        part.CreateFromMesh(*renderer->SharedMesh(), nullptr, false, -1);
        const engine::Node& node = land->GetNode();
        for (SimpleMesh::Vertex& v : part.vertices) {
            v.pos = node.TransformPoint(v.pos);
            v.normal = node.TransformVector(v.normal);
        }
        meshEarth->Append(part);
    }
}

void EarthDecal::UpdateDecalMesh(bool world) { UpdateDecalMesh(GeoPos(GPS1), GeoPos(GPS2), world); }

void EarthDecal::UpdateDecalMesh(const GeoPos& a, const GeoPos& b, bool world)
{
    CreateEarthSimpleMesh();
    if (!meshEarth)
        return;
    const Vec3 p1 = a.GetWorldPos();
    const Vec3 p2 = b.GetWorldPos();
    const Vec3 pm = GeoPos::LerpDirect(a, b, 0.5f).GetWorldPos();
    const Vec3 m = engine::math::Normalized(pm);
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (glm::dot(p2 - p1, p2 - p1) < SamePoint) {
        meshDecal = std::make_shared<engine::Mesh>(Object().Name());
        if (renderer)
            renderer->SetSharedMesh(meshDecal);
        return;
    }
    const Vec3 d1 = engine::math::Normalized(OnPlane(p2 - p1, engine::math::Normalized(p1)));
    const Vec3 d2 = engine::math::Normalized(OnPlane(p1 - p2, engine::math::Normalized(p2)));
    const Vec3 n = -glm::cross(m, engine::math::Normalized(OnPlane(p1 - pm, m)));

    auto& clipped = Clipped();
    meshEarth->ClipByPlane(p1, -d1, clipped[0]);
    clipped[0].ClipByPlane(p2, -d2, clipped[1]);
    clipped[1].ClipByPlane(pm + n * width * 0.5f, n, clipped[2]);
    clipped[2].ClipByPlane(pm - n * width * 0.5f, -n, clipped[3]);

    SimpleMesh& cut = clipped[3];
    const Vec3 along = engine::math::Normalized(p2 - p1);
    const float chord = glm::length(p2 - p1);
    const engine::Node& node = GetNode();
    for (SimpleMesh::Vertex& v : cut.vertices) {
        v.texuv = engine::Vec2(glm::dot(v.pos - pm, n) / width + 0.5f, glm::dot(v.pos - p1, along) / chord);
        if (world) {
            v.pos = node.InverseTransformPoint(v.pos + engine::math::Normalized(v.pos) * height);
            v.normal = node.InverseTransformVector(v.normal);
        }
        v.color = {1, 1, 1, 1};
    }
    WriteMesh(cut);
}

void EarthDecal::WriteMesh(const SimpleMesh& cut)
{
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!meshCut)
        meshCut = std::make_shared<engine::Mesh>(Object().Name());
    cut.CopyToMesh(*meshCut);
    if (renderer)
        renderer->SetSharedMesh(meshCut);
}

void EarthDecal::Tick()
{
    if (!ContentEditing::Active())
        Check();
}

void EarthDecal::Check()
{
    const engine::Node& node = GetNode();
    if (firstFrame) {
        firstFrame = false;
        RecordLastValues();
        return;
    }
    if ((GPS1 != lastGPS1 || GPS2 != lastGPS2) && !GPS1.empty() && !GPS2.empty()) {
        UseGlobeNode();
        UpdateDecalMesh(true);
        RecordLastValues();
    }
    if (node.Position() != lastPos || node.Rotation() != lastRot || height != lastHeight || width != lastWidth ||
        length != lastLength)
        PlaceByNode();
    if (tex != lastTex) {
        auto* renderer = GetComponent<engine::MeshRenderer>();
        if (tex && renderer)
            if (const auto material = renderer->GetMaterial())
                material->SetTexture("_DecalTexture", tex);
        lastTex = tex;
    }
}

void EarthDecal::PlaceByNode()
{
    engine::Node& node = GetNode();
    const Vec3 up = engine::math::Normalized(node.Position());
    node.SetRotation(engine::math::FromToRotation(node.Forward(), -up) * node.Rotation());
    node.SetPosition(up * (height + Globe::Radius));
    UseGlobeNode();
    GeoPos a;
    GeoPos b;
    a.SetEuclidianPos(node.TransformPoint(Vec3(0, -length * 0.5f, 0)));
    b.SetEuclidianPos(node.TransformPoint(Vec3(0, length * 0.5f, 0)));
    UpdateDecalMesh(a, b, true);
    GPS1 = a.ToString();
    GPS2 = b.ToString();
    RecordLastValues();
}

void EarthDecal::RecordLastValues()
{
    lastGPS1 = GPS1;
    lastGPS2 = GPS2;
    lastPos = GetNode().Position();
    lastRot = GetNode().Rotation();
    lastWidth = width;
    lastLength = length;
    lastHeight = height;
}

void EarthDecal::Reset()
{
    meshEarth.reset();
    for (SimpleMesh& m : Clipped())
        m.Clear();
}

void EarthDecal::ReadFields(engine::FieldReader& fields)
{
    fields.Read("GPS1", GPS1);
    fields.Read("GPS2", GPS2);
    fields.Read("width", width);
    fields.Read("length", length);
    fields.Read("height", height);
    std::string path;
    if (fields.Read("tex", path))
        tex = engine::Texture::Load(path);
}

} // namespace game
