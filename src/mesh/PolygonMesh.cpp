#include "mesh/PolygonMesh.h"

#include "mesh/SimpleMesh.h"
#include "tools/globebuilder/polygon/DelauneyTriangulation.h"
#include "tools/globebuilder/polygon/StraightSkeleton.h"

#include <memory>

namespace game {

void PolygonMesh::CopyToSimpleMesh(const DelauneyTriangulation& triangulation, SimpleMesh& mesh)
{
    const auto base = int32_t(mesh.vertices.size());
    if (triangulation.poly) {
        for (const engine::Vec2 p : triangulation.poly->vertices) {
            SimpleMesh::Vertex v;
            v.pos = engine::Vec3(p, 0);
            v.code = 1;
            mesh.vertices.push_back(v);
        }
    }
    for (const auto& t : triangulation.triangles) {
        SimpleMesh::Triangle tri;
        tri.idx0 = base + t.idx0;
        tri.idx1 = base + t.idx1;
        tri.idx2 = base + t.idx2;
        mesh.triangles.push_back(tri);
    }
}

bool PolygonMesh::SetFrom(DelauneyTriangulation& triangulation, const SimpleMesh& mesh)
{
    auto pool = std::make_shared<Polygon>();
    pool->vertices.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices)
        pool->AddVertex(engine::Vec2(v.pos));
    triangulation.poly = std::move(pool);
    triangulation.triangles.clear();
    triangulation.triangles.reserve(mesh.triangles.size());
    for (const auto& t : mesh.triangles)
        triangulation.triangles.push_back({t.idx0, t.idx1, t.idx2});
    return triangulation.RefreshEdges();
}

bool PolygonMesh::DelauneyTriangulateByFlipping(DelauneyTriangulation& triangulation, const SimpleMesh& mesh)
{
    SetFrom(triangulation, mesh);
    triangulation.DelauneyTriangulateByFlipping();
    return true;
}

void PolygonMesh::CreatePolygonOutlineMesh(
    const Polygon& polygon, SimpleMesh& mesh, float width, float u_factor, bool seamless_u, bool adjust_for_3d)
{
    StraightSkeleton::BandMesh band;
    StraightSkeleton::CreatePolygonOutlineMesh(polygon, band, width, u_factor, seamless_u, adjust_for_3d);
    const auto base = int32_t(mesh.vertices.size());
    for (const auto& v : band.vertices) {
        SimpleMesh::Vertex vertex;
        vertex.pos = v.pos;
        vertex.color = v.color;
        vertex.texuv = v.texuv;
        mesh.vertices.push_back(vertex);
    }
    for (const auto& t : band.triangles) {
        SimpleMesh::Triangle tri;
        tri.idx0 = base + t[0];
        tri.idx1 = base + t[1];
        tri.idx2 = base + t[2];
        mesh.triangles.push_back(tri);
    }
}

} // namespace game
