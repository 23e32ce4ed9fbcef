#include "mesh/PolygonMesh.h"

#include "mesh/SimpleMesh.h"
#include "polygon/DelauneyTriangulation.h"
#include "polygon/StraightSkeleton.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace game {

namespace {

using engine::Vec2;
using OutlineFace = SimpleMesh::OutlineFace;

// The left perpendicular.
Vec2 GetPerp(Vec2 v) { return {-v.y, v.x}; }

// Stretches an offset along x by the longitude factor of its latitude.
Vec2 ModifyOutline(Vec2 offset, float width_factor) { return {offset.x * width_factor, offset.y}; }

// 1 / cos(latitude), held at its 89-degree value (about 57) so a corner on a pole stays finite.
float LongitudeFactor(float latitude)
{
    constexpr float Limit = 89;
    return 1 / std::cos(std::min(std::fabs(latitude), Limit) * 0.0174533f);
}

void AddVertex(SimpleMesh& mesh, Vec2 p, Vec2 uv = {0, 0})
{
    SimpleMesh::Vertex v;
    v.pos = engine::Vec3(p, 0);
    v.texuv = uv;
    mesh.vertices.push_back(v);
}

void AddTriangle(SimpleMesh& mesh, int32_t a, int32_t b, int32_t c)
{
    SimpleMesh::Triangle t;
    t.idx0 = a;
    t.idx1 = b;
    t.idx2 = c;
    mesh.triangles.push_back(std::move(t));
}

void Triangulate(const std::vector<IndexedPolygon>& pieces, SimpleMesh& mesh)
{
    DelauneyTriangulation triangulation;
    triangulation.DelauneyTriangulateByFlipping(pieces);
    PolygonMesh::CopyToSimpleMesh(triangulation, mesh);
}

// Cuts every piece by the line through a and b: those on its right (looking from a to b, y up) are
// finished, the others go on to the next line.
void CutAlong(Vec2 a, Vec2 b, std::vector<IndexedPolygon>& open, std::vector<IndexedPolygon>& finished)
{
    std::vector<IndexedPolygon> rest;
    for (IndexedPolygon& piece : open)
        piece.SplitAlongLine(a, b, finished, rest, false);
    open = std::move(rest);
}

// Sharp inward turns whose neighbours crowd the other edge closer than the band's outer width get a
// triangle of their own and stay out of the band; the band's ring is the rest.
std::vector<Vec2> FillNotches(const Polygon& poly, SimpleMesh& mesh, float outline_out)
{
    const int n = poly.GetNumVertices();
    std::vector<Vec2> band;
    band.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
        const Vec2 prev = poly.GetVertex((k + n - 1) % n);
        const Vec2 cur = poly.GetVertex(k);
        const Vec2 next = poly.GetVertex((k + 1) % n);
        const Vec2 d1 = engine::math::Normalized(cur - prev);
        const Vec2 d2 = engine::math::Normalized(next - cur);
        const Vec2 s1 = GetPerp(d1);
        const Vec2 s2 = GetPerp(d2);
        const bool notch = glm::dot(d2, s1) >= 0 && glm::dot(d1, d2) < -0.4f &&
            (glm::dot(prev - cur, s2) < outline_out || glm::dot(next - cur, s1) < outline_out);
        if (!notch) {
            band.push_back(cur);
            continue;
        }
        const auto c = int32_t(mesh.vertices.size());
        AddVertex(mesh, cur);
        AddVertex(mesh, prev);
        AddVertex(mesh, next);
        AddTriangle(mesh, c, c + 1, c + 2);
    }
    return band;
}

// A repeated point would make an edge without direction; the ring closes on itself too.
void DropRepeats(std::vector<Vec2>& ring)
{
    const auto repeat = std::unique(ring.begin(), ring.end(), [](Vec2 a, Vec2 b) { return engine::math::Equal(a, b); });
    ring.erase(repeat, ring.end());
    while (ring.size() > 1 && engine::math::Equal(ring.back(), ring.front()))
        ring.pop_back();
}

struct Corner {
    int32_t firstInner = 0;
    int32_t firstOuter = 0;
    int32_t lastInner = 0;
    int32_t lastOuter = 0;
    int32_t count = 0;
};

// The band vertices of corner c between the edge arriving along dp and the one leaving along d.
Corner AddCorner(SimpleMesh& mesh, Vec2 c, Vec2 dp, Vec2 d, float u, float outline_in, float outline_out)
{
    const Vec2 np = GetPerp(dp);
    const Vec2 nc = GetPerp(d);
    const Vec2 bis = engine::math::Normalized(np + nc);
    // The cosine of half the turn; held off zero so a reversal stays finite.
    float w = glm::dot(bis, np);
    if (std::fabs(w) < 0.01f)
        w = w < 0 ? -0.01f : 0.01f;
    const float x = LongitudeFactor(c.y);
    const bool sharp = w < 0.6f;
    const bool leftTurn = glm::dot(d, np) >= 0;
    OutlineFace kind = OutlineFace::REGULAR;
    if (outline_in > 0 && sharp && leftTurn)
        kind = OutlineFace::CONCAVE_SHARP;
    else if (outline_out > 0 && sharp && !leftTurn)
        kind = OutlineFace::CONVEX_SHARP;

    const auto first = int32_t(mesh.vertices.size());
    const Vec2 inner {u, 0};
    const Vec2 outer {u, 1};
    switch (kind) {
    case OutlineFace::REGULAR:
        AddVertex(mesh, c + ModifyOutline(bis * outline_in / w, x), inner);
        AddVertex(mesh, c + ModifyOutline(bis * outline_out / w, x), outer);
        return {first, first + 1, first, first + 1, 2};
    case OutlineFace::CONVEX_SHARP:
        AddVertex(mesh, c + bis * outline_in / w, inner);
        AddVertex(mesh, c + ModifyOutline((np + dp) * outline_out, x), outer);
        AddVertex(mesh, c + ModifyOutline((nc - d) * outline_out, x), outer);
        AddTriangle(mesh, first, first + 1, first + 2);
        return {first, first + 1, first, first + 2, 3};
    case OutlineFace::CONCAVE_SHARP:
        AddVertex(mesh, c + ModifyOutline((np - dp) * outline_in, x), inner);
        AddVertex(mesh, c + bis * outline_out / w, outer);
        AddVertex(mesh, c + ModifyOutline((nc + d) * outline_in, x), inner);
        AddTriangle(mesh, first, first + 1, first + 2);
        return {first, first + 1, first + 2, first + 1, 3};
    }
    return {};
}

// Corners in the order B[m-1], B[0] .. B[m-2], each joined by a quad to the next; the last joins the first.
void BuildBand(const std::vector<Vec2>& ring, SimpleMesh& mesh, float outline_in, float outline_out)
{
    const size_t m = ring.size();
    const auto first = int32_t(mesh.vertices.size());
    const float step = (outline_in + outline_out) * 10.1f;
    float u = 0;
    Vec2 c = ring[m - 1];
    Vec2 dp = engine::math::Normalized(ring[m - 1] - ring[m - 2]);
    for (size_t j = 0; j < m; ++j) {
        const float length = glm::length(ring[j] - c);
        const Vec2 d = (ring[j] - c) / length;
        const Corner corner = AddCorner(mesh, c, dp, d, u, outline_in, outline_out);
        const bool closing = j == m - 1;
        const int32_t nextInner = closing ? first : corner.firstInner + corner.count;
        const int32_t nextOuter = closing ? first + 1 : corner.firstInner + corner.count + 1;
        AddTriangle(mesh, corner.lastInner, corner.lastOuter, nextOuter);
        AddTriangle(mesh, corner.lastInner, nextOuter, nextInner);
        u += step * length;
        c = ring[j];
        dp = d;
    }
}

} // namespace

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

void PolygonMesh::CopyConvexPolygonToSimpleMesh(const IndexedPolygon& p, SimpleMesh& mesh)
{
    const auto c = int32_t(mesh.vertices.size());
    const int n = p.GetNumIndices();
    for (int i = 0; i < n; ++i)
        AddVertex(mesh, p.Point(i));
    for (int i = 1; i + 1 < n; ++i)
        AddTriangle(mesh, c, c + i, c + i + 1);
}

void PolygonMesh::CopyPolygonToSimpleMesh(const IndexedPolygon& polyIndexed, SimpleMesh& mesh, bool convex_subdivision)
{
    std::vector<IndexedPolygon> pieces;
    if (convex_subdivision)
        polyIndexed.ConvexDecomposition(pieces);
    else
        pieces.push_back(polyIndexed);
    Triangulate(pieces, mesh);
    mesh.SetCoastlineVertexCodes();
}

void PolygonMesh::CopyPolygonToSimpleMeshGrid(
    IndexedPolygon polyIndexed, SimpleMesh& mesh, float grid_length, bool outline, float outline_in, float outline_out)
{
    if (!polyIndexed.poly || polyIndexed.poly->vertices.empty())
        return;
    const Polygon::Rect rect = polyIndexed.poly->FindBoundingRect();
    const float mid = rect.y + rect.height / 2;
    const Vec2 cell {grid_length / std::fabs(std::cos(mid * 0.017453292f)), grid_length};
    polyIndexed.RemoveProblemVertices(0);

    std::vector<IndexedPolygon> open {std::move(polyIndexed)};
    std::vector<IndexedPolygon> columns;
    const auto firstColumn = int(std::floor(rect.x / cell.x)) + 1;
    const auto endColumn = int(std::ceil((rect.x + rect.width) / cell.x));
    for (int i = firstColumn; i < endColumn; ++i)
        CutAlong({cell.x * float(i), 1}, {cell.x * float(i), -1}, open, columns);
    std::move(open.begin(), open.end(), std::back_inserter(columns));

    std::vector<IndexedPolygon> cells;
    const auto firstRow = int(std::floor(rect.y / cell.y)) + 1;
    const auto endRow = int(std::ceil((rect.y + rect.height) / cell.y));
    for (int j = firstRow; j < endRow; ++j)
        CutAlong({-1, cell.y * float(j)}, {1, cell.y * float(j)}, columns, cells);
    std::move(columns.begin(), columns.end(), std::back_inserter(cells));

    if (outline) {
        for (const IndexedPolygon& piece : cells)
            CopyPolygonOutlineToSimpleMesh(piece.ToPolygon(), mesh, outline_in, outline_out);
        return;
    }
    for (const IndexedPolygon& piece : cells) {
        std::vector<IndexedPolygon> convex;
        piece.ConvexDecomposition(convex);
        Triangulate(convex, mesh);
    }
    mesh.SetCoastlineVertexCodes();
}

void PolygonMesh::CopyPolygonOutlineToSimpleMesh(
    const Polygon& poly, SimpleMesh& mesh, float outline_in, float outline_out)
{
    if (poly.GetNumVertices() < 3)
        return;
    std::vector<Vec2> band = FillNotches(poly, mesh, outline_out);
    DropRepeats(band);
    if (band.size() < 2)
        return;
    BuildBand(band, mesh, outline_in, outline_out);
}

} // namespace game
