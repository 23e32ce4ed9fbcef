#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"
#include "engine/platform/TextFileWriter.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace game {

using engine::Vec2;
using engine::Vec3;
using Vertex = SimpleMesh::Vertex;
using Triangle = SimpleMesh::Triangle;

namespace {

constexpr int GridSize = 20;
constexpr int32_t UsedMark = 256;
constexpr int32_t LastIndex = int32_t(engine::Mesh::MaxVertices) - 1;

using Bucket = std::vector<int32_t>;

struct Scratch {
    std::vector<Vec3> vertexPoints;
    std::vector<Vec3> vertexNormals;
    std::vector<Vec2> vertexUVs;
    std::vector<engine::Rgba> vertexColors;
    std::vector<uint32_t> indices;
    std::vector<int32_t> remapping;
    std::vector<Vertex> tmp_vertices;
    std::array<Bucket, GridSize * GridSize> buckets;
};

std::unique_ptr<Scratch>& ScratchSlot()
{
    static std::unique_ptr<Scratch> scratch;
    return scratch;
}

Scratch& Shared()
{
    auto& slot = ScratchSlot();
    if (!slot)
        slot = std::make_unique<Scratch>();
    return *slot;
}

void RemapTriangles(std::vector<Triangle>& triangles, const std::vector<int32_t>& remapping)
{
    for (Triangle& t : triangles) {
        t.idx0 = remapping[size_t(t.idx0)];
        t.idx1 = remapping[size_t(t.idx1)];
        t.idx2 = remapping[size_t(t.idx2)];
    }
}

// The welding grid over x and y. An axis on which every vertex has one value has width 0 and is a
// single cell, so a flat strip of vertices still welds instead of dividing by zero.
struct Grid {
    Vec2 min {0, 0};
    Vec2 cell {0, 0};

    static Grid Over(const std::vector<Vertex>& points)
    {
        if (points.empty())
            return {};
        constexpr float Big = std::numeric_limits<float>::max();
        Vec2 low {Big, Big};
        Vec2 high {-Big, -Big};
        for (const Vertex& v : points) {
            low = glm::min(low, Vec2(v.pos.x, v.pos.y));
            high = glm::max(high, Vec2(v.pos.x, v.pos.y));
        }
        return {low, (high - low) * 1.001f / float(GridSize)};
    }

    static int Cell(float offset, float width)
    {
        if (!(width > 0))
            return 0;
        const float f = std::floor(offset / width);
        if (!(f > 0))
            return 0;
        return f >= GridSize - 1 ? GridSize - 1 : int(f);
    }

    int CellX(float x) const { return Cell(x - min.x, cell.x); }
    int CellY(float y) const { return Cell(y - min.y, cell.y); }
};

// The nearest kept vertex in range with a close enough normal, or -1. The strict comparison keeps the
// first of two candidates at one distance.
int32_t FindWeld(const std::vector<Vertex>& kept, const Scratch& s, const Grid& grid, const Vertex& v,
    float pos_threshold, float cosLimit)
{
    int32_t best = -1;
    float limit = pos_threshold;
    const int x0 = grid.CellX(v.pos.x - pos_threshold);
    const int x1 = grid.CellX(v.pos.x + pos_threshold);
    const int y0 = grid.CellY(v.pos.y - pos_threshold);
    const int y1 = grid.CellY(v.pos.y + pos_threshold);
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (const int32_t candidate : s.buckets[size_t(x * GridSize + y)]) {
                const Vertex& c = kept[size_t(candidate)];
                const float distance = engine::math::Distance(c.pos, v.pos);
                if (distance < limit && engine::math::Dot(c.normal, v.normal) >= cosLimit) {
                    limit = distance;
                    best = candidate;
                }
            }
    return best;
}

uint64_t PairKey(int32_t a, int32_t b)
{
    const auto [low, high] = std::minmax(a, b);
    return (uint64_t(uint32_t(low)) << 32) | uint32_t(high);
}

SimpleMesh::Vertex ClipCopy(const Vertex& corner, Vec3 normal)
{
    Vertex v = corner;
    v.normal = normal;
    v.occlusion = 0;
    return v;
}

SimpleMesh::Vertex ClipCut(const Vertex& from, const Vertex& to, float a, Vec3 normal)
{
    Vertex v;
    v.pos = from.pos + (to.pos - from.pos) * a;
    v.color = engine::math::Lerp(from.color, to.color, a);
    v.texuv = from.texuv + (to.texuv - from.texuv) * a;
    v.normal = normal;
    v.code = 1;
    v.occlusion = 0;
    return v;
}

// The invariant culture's general format for floats: up to seven significant digits, plain decimals
// for decimal exponents -4 to 6, else one digit, the rest and an exponent such as "E-05" or "E+07".
std::string ObjNumber(float value)
{
    if (value == 0)
        return "0";
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    std::array<char, 32> buffer {};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific, 6);
    const std::string_view text(buffer.data(), size_t(written.ptr - buffer.data()));
    const size_t e = text.find('e');
    std::string digits(1, text[0]);
    digits += text.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    std::string out = value < 0 ? "-" : "";
    if (exponent > -5 && exponent < 7) {
        if (exponent < 0)
            return out + "0." + std::string(size_t(-exponent - 1), '0') + digits;
        const size_t whole = size_t(exponent) + 1;
        if (digits.size() <= whole)
            return out + digits + std::string(whole - digits.size(), '0');
        return out + digits.substr(0, whole) + "." + digits.substr(whole);
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1)
        out += "." + digits.substr(1);
    const std::string magnitude = std::to_string(std::abs(exponent));
    return out + (exponent < 0 ? "E-" : "E+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
}

std::string ObjLine(std::string_view tag, float a, float b) { return std::string(tag) + ObjNumber(a) + " " + ObjNumber(b); }

std::string ObjLine(std::string_view tag, float a, float b, float c) { return ObjLine(tag, a, b) + " " + ObjNumber(c); }

std::string ObjCorner(int32_t index)
{
    const std::string one = std::to_string(index + 1);
    return one + "/" + one + "/" + one;
}

Vec3 At(const std::vector<Vec3>& list, size_t i) { return i < list.size() ? list[i] : Vec3(0); }
Vec2 At(const std::vector<Vec2>& list, size_t i) { return i < list.size() ? list[i] : Vec2(0); }

} // namespace

void Vertex::Init()
{
    pos = {0, 0, 0};
    normal = {0, 0, 1};
    texuv = {0, 0};
    color = {1, 1, 1, 1};
    code = 0;
}

SimpleMesh::SimpleMesh(const engine::Mesh& mesh, int submesh) { CreateFromMesh(mesh, nullptr, false, submesh); }

void SimpleMesh::Init(int numVerts, int numTris)
{
    vertices.clear();
    triangles.clear();
    numSubmeshes = 0;
    if (numVerts > 0 && vertices.capacity() < size_t(numVerts)) {
        vertices.reserve(size_t(numVerts));
        triangles.reserve(size_t(std::max(numTris, 0)));
    }
}

void SimpleMesh::CreateFromMesh(const engine::Mesh& mesh, const engine::Node* pivot, bool add_to_current, int submesh)
{
    const std::vector<uint32_t>& all = mesh.AllTriangles();
    size_t firstIndex = 0;
    size_t indexCount = all.size();
    int32_t lowest = 0;
    int32_t highest = int32_t(mesh.VertexCount()) - 1;
    const bool whole = submesh < 0 || (submesh == 0 && mesh.SubmeshCount() == 1);
    if (!whole) {
        if (submesh >= mesh.SubmeshCount()) {
            if (!add_to_current) {
                vertices.clear();
                triangles.clear();
            }
            return;
        }
        const engine::Mesh::Submesh range = mesh.GetSubmesh(submesh);
        firstIndex = range.start;
        indexCount = range.count;
        lowest = 1000000;
        highest = 0;
        for (size_t i = firstIndex; i < firstIndex + indexCount; ++i) {
            lowest = std::min(lowest, int32_t(all[i]));
            highest = std::max(highest, int32_t(all[i]));
        }
        if (indexCount == 0) {
            lowest = 0;
            highest = -1;
        }
    }

    if (!add_to_current) {
        vertices.clear();
        triangles.clear();
    }
    const int32_t base = int32_t(vertices.size());
    vertices.reserve(vertices.size() + size_t(highest - lowest + 1));
    const auto& colours = mesh.Colors32();
    for (int32_t k = lowest; k <= highest; ++k) {
        const size_t i = size_t(k);
        Vertex v;
        v.pos = pivot ? pivot->TransformPoint(mesh.Positions()[i]) : mesh.Positions()[i];
        v.normal = At(mesh.Normals(), i);
        v.texuv = At(mesh.Uvs(), i);
        v.color = i < colours.size() ? engine::math::ToRgba(colours[i]) : engine::Rgba {1, 1, 1, 1};
        vertices.push_back(v);
    }

    triangles.reserve(triangles.size() + indexCount / 3);
    for (size_t i = firstIndex; i + 3 <= firstIndex + indexCount; i += 3) {
        Triangle t;
        t.idx0 = base + int32_t(all[i]) - lowest;
        t.idx1 = base + int32_t(all[i + 1]) - lowest;
        t.idx2 = base + int32_t(all[i + 2]) - lowest;
        t.submesh = numSubmeshes;
        triangles.push_back(std::move(t));
    }
    ++numSubmeshes;
}

void SimpleMesh::CopyToMesh(engine::Mesh& mesh) const
{
    Scratch& s = Shared();
    mesh.Clear();
    s.vertexPoints.clear();
    s.vertexNormals.clear();
    s.vertexUVs.clear();
    s.vertexColors.clear();
    const size_t count = std::min(vertices.size(), engine::Mesh::MaxVertices);
    if (vertices.size() > engine::Mesh::MaxVertices)
        engine::Log::Warning("SimpleMesh: " + std::to_string(vertices.size()) + " vertices, only " +
            std::to_string(count) + " copied into mesh '" + mesh.Name() + "' because a render mesh holds at most " +
            std::to_string(engine::Mesh::MaxVertices));
    for (size_t i = 0; i < count; ++i) {
        s.vertexPoints.push_back(vertices[i].pos);
        s.vertexNormals.push_back(vertices[i].normal);
        s.vertexUVs.push_back(vertices[i].texuv);
        s.vertexColors.push_back(vertices[i].color);
    }
    mesh.SetPositions(s.vertexPoints);
    mesh.SetNormals(s.vertexNormals);
    mesh.SetUvs(s.vertexUVs);
    mesh.SetColors(s.vertexColors);

    s.indices.clear();
    for (const Triangle& t : triangles) {
        if (t.idx0 > LastIndex || t.idx1 > LastIndex || t.idx2 > LastIndex)
            continue;
        s.indices.push_back(uint32_t(t.idx0));
        s.indices.push_back(uint32_t(t.idx1));
        s.indices.push_back(uint32_t(t.idx2));
    }
    mesh.SetTriangles(s.indices, 0);
}

void SimpleMesh::Append(const SimpleMesh& m)
{
    // Counts first: appending a mesh to itself doubles it.
    const size_t vertexCount = m.vertices.size();
    const size_t triangleCount = m.triangles.size();
    const int32_t base = int32_t(vertices.size());
    vertices.reserve(vertices.size() + vertexCount);
    triangles.reserve(triangles.size() + triangleCount);
    for (size_t i = 0; i < vertexCount; ++i)
        vertices.push_back(m.vertices[i]);
    for (size_t i = 0; i < triangleCount; ++i) {
        Triangle t = m.triangles[i];
        t.idx0 += base;
        t.idx1 += base;
        t.idx2 += base;
        triangles.push_back(std::move(t));
    }
}

Vec3 SimpleMesh::GetTriangleNormal(int tri_idx) const
{
    const Triangle& t = triangles[size_t(tri_idx)];
    const Vec3 p0 = vertices[size_t(t.idx0)].pos;
    return engine::math::Cross(vertices[size_t(t.idx1)].pos - p0, vertices[size_t(t.idx2)].pos - p0);
}

void SimpleMesh::MakeSharpEdges()
{
    vertices.reserve(vertices.size() + triangles.size() * 3);
    for (size_t i = 0; i < triangles.size(); ++i) {
        const Vec3 normal = GetTriangleNormal(int(i));
        Triangle& t = triangles[i];
        for (int32_t* corner : {&t.idx0, &t.idx1, &t.idx2}) {
            Vertex v = vertices[size_t(*corner)];
            v.normal = normal;
            *corner = int32_t(vertices.size());
            vertices.push_back(v);
        }
    }
    RemoveUnusedVertices();
}

void SimpleMesh::RemoveUnusedVertices()
{
    Scratch& s = Shared();
    for (Vertex& v : vertices)
        v.code &= ~UsedMark;
    for (const Triangle& t : triangles) {
        vertices[size_t(t.idx0)].code |= UsedMark;
        vertices[size_t(t.idx1)].code |= UsedMark;
        vertices[size_t(t.idx2)].code |= UsedMark;
    }
    s.remapping.clear();
    size_t kept = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        s.remapping.push_back(int32_t(kept));
        if (vertices[i].code & UsedMark) {
            vertices[i].code &= ~UsedMark;
            vertices[kept++] = vertices[i];
        }
    }
    vertices.resize(kept);
    RemapTriangles(triangles, s.remapping);
}

void SimpleMesh::RemoveDegenerateTriangles()
{
    const auto degenerate = [this](const Triangle& t) {
        if (t.idx0 == t.idx1 || t.idx1 == t.idx2 || t.idx0 == t.idx2)
            return true;
        const Vec3 a = vertices[size_t(t.idx0)].pos;
        const Vec3 b = vertices[size_t(t.idx1)].pos;
        const Vec3 c = vertices[size_t(t.idx2)].pos;
        return engine::math::Equal(a, b) || engine::math::Equal(b, c) || engine::math::Equal(a, c);
    };
    triangles.erase(std::remove_if(triangles.begin(), triangles.end(), degenerate), triangles.end());
}

void SimpleMesh::MergeVertices(float pos_threshold, float angle_threshold)
{
    Scratch& s = Shared();
    const float cosLimit = std::cos(angle_threshold * 0.017453292f);
    s.tmp_vertices.assign(vertices.begin(), vertices.end());
    s.remapping.clear();
    vertices.clear();
    const Grid grid = Grid::Over(s.tmp_vertices);
    for (Bucket& bucket : s.buckets)
        bucket.clear();
    for (const Vertex& v : s.tmp_vertices) {
        const int32_t weld = FindWeld(vertices, s, grid, v, pos_threshold, cosLimit);
        if (weld >= 0) {
            s.remapping.push_back(weld);
            continue;
        }
        const int32_t index = int32_t(vertices.size());
        vertices.push_back(v);
        s.buckets[size_t(grid.CellX(v.pos.x) * GridSize + grid.CellY(v.pos.y))].push_back(index);
        s.remapping.push_back(index);
    }
    RemapTriangles(triangles, s.remapping);
}

float SimpleMesh::Raycast(Vec3 origin, Vec3 dir) const
{
    for (const Triangle& t : triangles) {
        float hit = 0;
        if (triangle_intersection(vertices[size_t(t.idx0)].pos, vertices[size_t(t.idx1)].pos,
                vertices[size_t(t.idx2)].pos, origin, dir, hit))
            return hit;
    }
    return -1;
}

bool SimpleMesh::triangle_intersection(Vec3 v1, Vec3 v2, Vec3 v3, Vec3 o, Vec3 d, float& t)
{
    using engine::math::Cross;
    using engine::math::Dot;
    t = 0;
    const Vec3 e1 = v2 - v1;
    const Vec3 e2 = v3 - v1;
    const Vec3 p = Cross(d, e2);
    const float det = Dot(e1, p);
    if (det > -0.0001f && det < 0.0001f)
        return false;
    const float inv = 1 / det;
    const Vec3 toOrigin = o - v1;
    const float u = inv * Dot(toOrigin, p);
    if (u < 0 || u > 1)
        return false;
    const Vec3 q = Cross(toOrigin, e1);
    const float w = inv * Dot(d, q);
    if (w < 0 || u + w > 1)
        return false;
    t = inv * Dot(e2, q);
    return true;
}

void SimpleMesh::ClipByPlane(Vec3 point, Vec3 normal, SimpleMesh& clipped_mesh, std::vector<int32_t>* cut_indices) const
{
    clipped_mesh.Init(0, 0);
    std::vector<int32_t> face(3);
    for (const Triangle& t : triangles) {
        face[0] = t.idx0;
        face[1] = t.idx1;
        face[2] = t.idx2;
        // From the globe's centre through the centroid: a land triangle's local up.
        const Vec3 radial = engine::math::Normalized(
            vertices[size_t(t.idx0)].pos + vertices[size_t(t.idx1)].pos + vertices[size_t(t.idx2)].pos);
        clipped_mesh.AddPolygonClippedByPlane(face, vertices, point, normal, radial, cut_indices);
    }
}

void SimpleMesh::AddPolygonClippedByPlane(const std::vector<int32_t>& face_indices,
    const std::vector<Vertex>& face_vertices, Vec3 plane_point, Vec3 plane_normal, Vec3 face_normal,
    std::vector<int32_t>* cut_face)
{
    if (face_indices.empty())
        return;
    const auto distance = [&](const Vertex& v) { return engine::math::Dot(v.pos - plane_point, plane_normal); };
    const auto addCut = [&](const Vertex& from, const Vertex& to, float a) {
        if (cut_face)
            cut_face->push_back(int32_t(vertices.size()));
        vertices.push_back(ClipCut(from, to, a, face_normal));
    };
    const int32_t start = int32_t(vertices.size());
    // Corners are copied out before appending: face_vertices may be this mesh's own list.
    Vertex prev = face_vertices[size_t(face_indices.back())];
    float dPrev = distance(prev);
    for (const int32_t index : face_indices) {
        const Vertex cur = face_vertices[size_t(index)];
        const float dCur = distance(cur);
        const float a = dPrev / (dPrev - dCur);
        if (dPrev > 0 && dCur <= 0) {
            addCut(prev, cur, a);
            vertices.push_back(ClipCopy(cur, face_normal));
        } else if (dPrev <= 0 && dCur <= 0) {
            vertices.push_back(ClipCopy(cur, face_normal));
        } else if (dPrev <= 0 && dCur > 0) {
            addCut(prev, cur, a);
        }
        prev = cur;
        dPrev = dCur;
    }
    for (int32_t j = start + 2; j < int32_t(vertices.size()); ++j) {
        Triangle t;
        t.idx0 = start;
        t.idx1 = j - 1;
        t.idx2 = j;
        triangles.push_back(std::move(t));
    }
}

void SimpleMesh::SortIndicesByClockwise(std::vector<int32_t>& face, const SimpleMesh& mesh, Vec3 normal)
{
    if (face.empty())
        return;
    const auto pos = [&mesh](int32_t i) { return mesh.vertices[size_t(i)].pos; };
    Vec3 centre {0, 0, 0};
    for (const int32_t i : face)
        centre += pos(i);
    centre /= float(face.size());
    const Vec3 dir0 = engine::math::Normalized(pos(face[0]) - centre);
    std::vector<std::pair<float, int32_t>> keyed;
    keyed.reserve(face.size());
    for (const int32_t i : face) {
        const Vec3 x = engine::math::Normalized(pos(i) - centre);
        const float c = engine::math::Dot(x, dir0);
        keyed.emplace_back(engine::math::Dot(engine::math::Cross(x, dir0), normal) >= 0 ? c : -2 - c, i);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k < face.size(); ++k)
        face[k] = keyed[k].second;
}

void SimpleMesh::Edge::GetTwoNextTriangleNeighbors(
    const std::vector<Triangle>& triangles, int32_t tri, int32_t& tn0, int32_t& tn1) const
{
    tn0 = -1;
    tn1 = -1;
    if (tri < 0)
        return;
    const Triangle& t = triangles[size_t(tri)];
    const auto across = [tri](const std::shared_ptr<Edge>& e) { return e ? e->GetOtherTriangle(tri) : -1; };
    if (t.e0.get() != this)
        tn0 = tn1 = across(t.e0);
    if (t.e1.get() != this)
        tn0 = across(t.e1);
    if (t.e2.get() != this)
        tn1 = across(t.e2);
}

bool SimpleMesh::Edge::IsEdgeCollapsible(const std::vector<Triangle>& triangles) const
{
    int32_t tn0 = -1;
    int32_t tn1 = -1;
    if (tri1 >= 0) {
        GetTwoNextTriangleNeighbors(triangles, tri1, tn0, tn1);
        if (tn0 >= 0 && tn1 >= 0 && triangles[size_t(tn0)].IsNeighborTo(tn1))
            return false;
    }
    GetTwoNextTriangleNeighbors(triangles, tri0, tn0, tn1);
    if (tn0 < 0 || tn1 < 0)
        return true;
    return !triangles[size_t(tn0)].IsNeighborTo(tn1);
}

void SimpleMesh::EdgeList::Clear()
{
    edges.clear();
    byVertices.clear();
}

int32_t SimpleMesh::EdgeList::FindEdge(int32_t idx0, int32_t idx1) const
{
    const auto found = byVertices.find(PairKey(idx0, idx1));
    return found == byVertices.end() ? -1 : found->second;
}

int32_t SimpleMesh::EdgeList::AddEdge(int32_t idx0, int32_t idx1, int32_t tri)
{
    const auto [slot, added] = byVertices.try_emplace(PairKey(idx0, idx1), int32_t(edges.size()));
    if (!added) {
        Edge& edge = *edges[size_t(slot->second)];
        if (edge.tri1 == -1)
            edge.tri1 = tri;
        return slot->second;
    }
    auto edge = std::make_shared<Edge>();
    edge->idx0 = idx0;
    edge->idx1 = idx1;
    edge->tri0 = tri;
    edges.push_back(std::move(edge));
    return slot->second;
}

void SimpleMesh::EdgeList::FindEdgeLoop(std::vector<int32_t>& loop) const
{
    loop.clear();
    const auto border = std::find_if(edges.begin(), edges.end(), [](const auto& e) { return e->tri1 == -1; });
    if (border != edges.end())
        loop.push_back(int32_t(border - edges.begin()));
}

bool SimpleMesh::Triangle::IsNeighborTo(int32_t tri_neighbor) const
{
    for (const Edge* e : {e0.get(), e1.get(), e2.get()})
        if (e && (e->tri0 == tri_neighbor || e->tri1 == tri_neighbor))
            return true;
    return false;
}

void SimpleMesh::Triangle::Turn()
{
    std::tie(idx0, idx1, idx2) = std::make_tuple(idx1, idx2, idx0);
    std::tie(e0, e1, e2) = std::make_tuple(e1, e2, e0);
}

bool SimpleMesh::Triangle::TurnTriangleToMatchIdx0(int32_t idx0_match)
{
    for (int turns = 0; turns < 2 && idx0 != idx0_match; ++turns)
        Turn();
    return idx0 == idx0_match;
}

void SimpleMesh::FindEdgesFromTriangles(EdgeList& edgeList)
{
    edgeList.Clear();
    for (size_t i = 0; i < triangles.size(); ++i) {
        Triangle& t = triangles[i];
        const int32_t a = edgeList.AddEdge(t.idx0, t.idx1, int32_t(i));
        const int32_t b = edgeList.AddEdge(t.idx1, t.idx2, int32_t(i));
        const int32_t c = edgeList.AddEdge(t.idx2, t.idx0, int32_t(i));
        t.e0 = edgeList.edges[size_t(b)];
        t.e1 = edgeList.edges[size_t(c)];
        t.e2 = edgeList.edges[size_t(a)];
    }
}

void SimpleMesh::SetCoastlineVertexCodes()
{
    EdgeList edgeList;
    FindEdgesFromTriangles(edgeList);
    for (Vertex& v : vertices)
        v.code = 1;
    for (const auto& e : edgeList.edges) {
        if (e->tri1 != -1)
            continue;
        vertices[size_t(e->idx0)].code = 0;
        vertices[size_t(e->idx1)].code = 0;
    }
}

void SimpleMesh::CreateExtrudedBorderEdges(
    const std::vector<std::shared_ptr<Edge>>& edges, Vec3 extrusion_dir, SimpleMesh& mesh) const
{
    for (const auto& e : edges) {
        if (!e || e->tri1 != -1)
            continue;
        const int32_t c = int32_t(mesh.vertices.size());
        const Vertex a = vertices[size_t(e->idx0)];
        const Vertex b = vertices[size_t(e->idx1)];
        const Vec3 n = engine::math::Normalized(engine::math::Cross(b.pos - a.pos, extrusion_dir));
        for (const auto& [corner, offset] : {std::pair {a, Vec3(0)}, std::pair {a, extrusion_dir},
                 std::pair {b, Vec3(0)}, std::pair {b, extrusion_dir}}) {
            Vertex v;
            v.pos = corner.pos + offset;
            v.normal = n;
            v.color = corner.color;
            v.code = corner.code;
            mesh.vertices.push_back(v);
        }
        for (const auto& [i, j, k] : {std::tuple {0, 1, 2}, std::tuple {1, 3, 2}}) {
            Triangle t;
            t.idx0 = c + i;
            t.idx1 = c + j;
            t.idx2 = c + k;
            mesh.triangles.push_back(std::move(t));
        }
    }
}

void SimpleMesh::RepairTJunctions()
{
    EdgeList edgeList;
    FindEdgesFromTriangles(edgeList);
}

bool SimpleMesh::ExportToObj(const std::filesystem::path& file_name) const
{
    engine::TextFileWriter file(file_name);
    file.WriteLine("# Exported from Fenwhistle");
    file.WriteLine("o obj1");
    file.WriteLine("#" + std::to_string(vertices.size()) + " vertices, " + std::to_string(triangles.size()) + " faces");
    for (const Vertex& v : vertices) {
        file.WriteLine(ObjLine("v ", v.pos.x, v.pos.y, -v.pos.z));
        file.WriteLine(ObjLine("vt ", v.texuv.x, v.texuv.y));
        file.WriteLine(ObjLine("vn ", v.normal.x, v.normal.y, -v.normal.z));
    }
    file.WriteLine("g obj1_default");
    file.WriteLine("s 1");
    // The mirrored z turns the winding, so the corners are listed backwards.
    for (const Triangle& t : triangles)
        file.WriteLine("f " + ObjCorner(t.idx2) + " " + ObjCorner(t.idx1) + " " + ObjCorner(t.idx0));
    if (file.IsOpen() && file.Close())
        return true;
    engine::Log::Error("SimpleMesh: could not write the OBJ file '" + file_name.string() + "'");
    return false;
}

void SimpleMesh::Reset() { ScratchSlot().reset(); }

} // namespace game
