#include "globe/ContinentMesh.h"

#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

using engine::Vec3;

namespace {

constexpr float Deg2Rad = 0.017453292f;
constexpr float Rad2Deg = 57.29578f;
constexpr float SeaStep = 180.0f / float(ContinentMesh::latt_segments);
constexpr float BeyondSea = 0.0001f;
constexpr float Unreached = 1000;
constexpr int MaxWaveSteps = 20;

void ReadMesh(engine::FieldReader& f, std::string_view key, std::shared_ptr<engine::Mesh>& out)
{
    std::string path;
    if (!f.ReadShared(key, out) && f.Read(key, path))
        out = engine::Mesh::Load(path);
}

// Drops the triangles the weld folded to nothing, with their saved corner colours.
void RemoveFoldedTriangles(SimpleMesh& mesh, std::vector<engine::Rgba>& cornerColours)
{
    size_t kept = 0;
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        if (engine::math::Length(mesh.GetTriangleNormal(int(t))) <= 0)
            continue;
        mesh.triangles[kept] = mesh.triangles[t];
        for (size_t k = 0; k < 3; ++k)
            cornerColours[kept * 3 + k] = cornerColours[t * 3 + k];
        ++kept;
    }
    mesh.triangles.resize(kept);
    cornerColours.resize(kept * 3);
}

} // namespace

Vec3 ContinentMesh::GetSurfacePoint(float lattitude, float longitude, float r)
{
    const float lat = lattitude * Deg2Rad;
    const float lon = longitude * Deg2Rad;
    return Vec3(std::sin(lon) * std::cos(lat) * r, std::sin(lat) * r, std::cos(lat) * std::cos(lon) * r);
}

void ContinentMesh::ReadFields(engine::FieldReader& f)
{
    ReadMesh(f, "targetMesh", targetMesh);
    f.ReadList("sources", [this](engine::FieldReader& entry) {
        Source& source = sources.emplace_back();
        ReadMesh(entry, "mesh", source.mesh);
        entry.Read("submesh", source.submesh);
    });
    std::string mask;
    if (!f.ReadShared("texCoast", texCoast) && f.Read("texCoast", mask)) {
        texCoast = engine::Texture::Find(mask);
        if (!texCoast)
            f.Report("texCoast", "no texture '" + mask + "'");
    }
    f.Read("snap_coast", snap_coast);
    f.Read("find_outline", find_outline);
    f.Read("sharp_edges", sharp_edges);
    f.Read("mergeDist", mergeDist);
    f.Read("all_vertices", all_vertices);
    f.Read("onlySnapVerticesBelowThreshold", onlySnapVerticesBelowThreshold);
}

void ContinentMesh::WriteFields(engine::FieldWriter& f) const
{
    if (targetMesh)
        f.WriteShared("targetMesh", targetMesh);
    f.WriteList("sources", sources.size(), [this](size_t i, engine::FieldWriter& entry) {
        if (sources[i].mesh)
            entry.WriteShared("mesh", sources[i].mesh);
        entry.Write("submesh", sources[i].submesh);
    });
    if (texCoast)
        f.WriteShared("texCoast", texCoast);
    f.Write("snap_coast", snap_coast);
    f.Write("find_outline", find_outline);
    f.Write("sharp_edges", sharp_edges);
    f.Write("mergeDist", mergeDist);
    f.Write("all_vertices", all_vertices);
    f.Write("onlySnapVerticesBelowThreshold", onlySnapVerticesBelowThreshold);
}

bool ContinentMesh::MergeSources(SimpleMesh& merged) const
{
    for (size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        const int submeshes = source.mesh ? int(source.mesh->SubmeshCount()) : 0;
        if (!source.mesh || source.submesh >= std::max(submeshes, 1)) {
            engine::Log::Error("ContinentMesh: " + Object().Name() + "'s source " + std::to_string(i) +
                (source.mesh ? " has no submesh " + std::to_string(source.submesh) : " has no mesh"));
            return false;
        }
        merged.Append(SimpleMesh(*source.mesh, source.submesh));
    }
    return true;
}

bool ContinentMesh::NeedsCoastMask(const SimpleMesh& mesh) const
{
    if (!snap_coast || texCoast)
        return false;
    return all_vertices ? !mesh.vertices.empty()
                        : std::ranges::any_of(mesh.vertices, [](const SimpleMesh::Vertex& v) { return v.code == 0; });
}

bool ContinentMesh::ProcessMesh()
{
    if (sources.empty())
        return true;
    if (!targetMesh) {
        engine::Log::Error("ContinentMesh: " + Object().Name() + " has no target mesh");
        return false;
    }
    SimpleMesh mesh;
    if (!MergeSources(mesh))
        return false;

    std::vector<engine::Rgba> cornerColours;
    cornerColours.reserve(mesh.triangles.size() * 3);
    for (const SimpleMesh::Triangle& t : mesh.triangles)
        for (const int32_t corner : {t.idx0, t.idx1, t.idx2})
            cornerColours.push_back(mesh.vertices[size_t(corner)].color);

    mesh.MergeVertices(mergeDist, 180);
    RemoveFoldedTriangles(mesh, cornerColours);
    mesh.SetCoastlineVertexCodes();
    if (NeedsCoastMask(mesh)) {
        engine::Log::Error("ContinentMesh: " + Object().Name() + " has coast vertices to snap but no texCoast");
        return false;
    }
    if (snap_coast)
        SnapMesh(mesh);
    if (find_outline) {
        const std::vector<float> dist = FindDistToShore(mesh);
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
            mesh.vertices[i].texuv = engine::Vec2(dist[i], 0);
    }
    if (sharp_edges) {
        mesh.MakeSharpEdges();
        for (size_t t = 0; t < mesh.triangles.size(); ++t) {
            const SimpleMesh::Triangle& tri = mesh.triangles[t];
            mesh.vertices[size_t(tri.idx0)].color = cornerColours[t * 3];
            mesh.vertices[size_t(tri.idx1)].color = cornerColours[t * 3 + 1];
            mesh.vertices[size_t(tri.idx2)].color = cornerColours[t * 3 + 2];
        }
    }
    mesh.CopyToMesh(*targetMesh);
    if (auto* holder = GetComponent<engine::MeshRenderer>())
        holder->SetSharedMesh(targetMesh);
    return true;
}

void ContinentMesh::SnapMesh(SimpleMesh& meshSrc) const
{
    const engine::Node& node = GetNode();
    for (SimpleMesh::Vertex& v : meshSrc.vertices)
        if (v.code == 0 && engine::math::Length(node.TransformVector(v.pos)) - radius > onlySnapVerticesBelowThreshold)
            v.code = 1;

    int snapped = 0;
    for (SimpleMesh::Vertex& v : meshSrc.vertices) {
        if (v.code != 0 && !all_vertices)
            continue;
        if (!texCoast || texCoast->GetPixelBilinear(v.texuv.x, v.texuv.y).r <= 0)
            continue;
        Vec3 w = node.TransformVector(v.pos);
        const Vec3 n = engine::math::Normalized(w);
        const float lat = std::asin(std::clamp(n.y, -1.0f, 1.0f)) * Rad2Deg;
        const float lon = std::atan2(n.x, n.z) * Rad2Deg;
        const float m = std::floor((lat + 90) / SeaStep);
        const float o = std::floor((lon + 180) / SeaStep);
        const Vec3 p0 = GetSurfacePoint(m * SeaStep - 90, o * SeaStep - 180, radius);
        const Vec3 p1 = GetSurfacePoint(m * SeaStep - 90, (o + 1) * SeaStep - 180, radius);
        const Vec3 p2 = GetSurfacePoint((m + 1) * SeaStep - 90, o * SeaStep - 180, radius);
        const Vec3 facet = engine::math::Cross(p1 - p0, p2 - p0);
        const float along = engine::math::Dot(facet, n);
        if (along != 0)
            w += n * (engine::math::Dot(p0 - w, facet) / along + BeyondSea);
        v.pos = node.InverseTransformVector(w);
        ++snapped;
    }
    engine::Log::Message(std::to_string(snapped) + " vertices on " + Object().Name() + " snapped to water mesh");
}

std::vector<float> ContinentMesh::FindDistToShore(SimpleMesh& mesh)
{
    std::vector<float> dist(mesh.vertices.size(), Unreached);
    std::vector<int> step(mesh.vertices.size(), int(Unreached));
    SimpleMesh::EdgeList edgeList;
    mesh.FindEdgesFromTriangles(edgeList);
    for (const auto& e : edgeList.edges)
        if (e->tri0 == -1 || e->tri1 == -1)
            for (const int32_t end : {e->idx0, e->idx1}) {
                dist[size_t(end)] = 0;
                step[size_t(end)] = 0;
            }

    for (int c = 0; c < MaxWaveSteps; ++c) {
        int changed = 0;
        for (const auto& e : edgeList.edges) {
            const size_t p = size_t(e->idx0);
            const size_t q = size_t(e->idx1);
            const float l = engine::math::Distance(mesh.vertices[p].pos, mesh.vertices[q].pos);
            if (step[q] == c && dist[q] + l < dist[p]) {
                dist[p] = dist[q] + l;
                step[p] = c + 1;
                ++changed;
            }
            if (step[p] == c && dist[p] + l < dist[q]) {
                dist[q] = dist[p] + l;
                step[q] = c + 1;
                ++changed;
            }
        }
        if (changed == 0)
            break;
    }
    return dist;
}

} // namespace game
