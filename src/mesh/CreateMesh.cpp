#include "mesh/CreateMesh.h"

#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"

#include <cmath>
#include <string>

namespace game {

namespace {

// A hair more than 2 pi, so the last spoke overlaps the first instead of leaving a seam.
constexpr float FullTurn = 6.2832f;

SimpleMesh::Vertex RingVertex(float c, float s, float radius, engine::Vec2 uv)
{
    SimpleMesh::Vertex v;
    v.pos = engine::Vec3(c, s, 0) * radius;
    v.normal = engine::Vec3(c, s, 0);
    v.texuv = uv;
    v.color = {0, 1, 0, 1};
    return v;
}

} // namespace

bool CreateMesh::AppendPartMesh(
    SimpleMesh& recordMesh, SimpleMesh& partMesh, int record, int part, bool convert_to_3d, float earth_radius)
{
    if (partMesh.vertices.size() > MaxPartVertices) {
        engine::Log::Error("CreateMesh: part " + std::to_string(part) + " of record " + std::to_string(record) +
            " dropped: " + std::to_string(partMesh.vertices.size()) + " vertices, more than " +
            std::to_string(MaxPartVertices));
        return false;
    }
    if (convert_to_3d) {
        for (SimpleMesh::Vertex& v : partMesh.vertices) {
            const float lat = v.pos.y * 0.017453292f;
            const float lon = v.pos.x * 0.017453292f;
            const engine::Vec3 dir {std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon)};
            v.pos = dir * (v.pos.z + earth_radius);
            v.normal = engine::math::Normalized(v.pos);
        }
    }
    recordMesh.Append(partMesh);
    return true;
}

void CreateMesh::CreateRing(engine::Mesh& mesh, float radius1, float radius2, int segments, int uv_segments)
{
    // Beyond this the ring would not fit a render mesh, and 2 * segments would soon overflow.
    constexpr int MaxSegments = int(engine::Mesh::MaxVertices - 2) / 2;
    if (segments < 1 || segments > MaxSegments || uv_segments == 0) {
        engine::Log::Warning("CreateMesh: ring of " + std::to_string(segments) + " segments with texture divisor " +
            std::to_string(uv_segments) + " refused; mesh '" + mesh.Name() + "' left as it was");
        return;
    }
    SimpleMesh ring;
    ring.Init(2 * segments + 2, 2 * segments);
    for (int j = 0; j <= segments; ++j) {
        const float angle = FullTurn / float(segments) * float(j);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float u = float(j) / float(uv_segments);
        ring.vertices.push_back(RingVertex(c, s, radius1, {u, 0}));
        ring.vertices.push_back(RingVertex(c, s, radius2, {u, 1}));
    }
    for (int j = 0; j < segments; ++j) {
        const int inner = 2 * j;
        const int outer = 2 * j + 1;
        SimpleMesh::Triangle a;
        a.idx0 = inner + 2;
        a.idx1 = outer;
        a.idx2 = outer + 2;
        SimpleMesh::Triangle b;
        b.idx0 = inner;
        b.idx1 = outer;
        b.idx2 = inner + 2;
        ring.triangles.push_back(std::move(a));
        ring.triangles.push_back(std::move(b));
    }
    ring.CopyToMesh(mesh);
}

} // namespace game
