/*
 * Lays a textured band along a ring, on the left of its direction, by moving a front of vertices
 * along angle bisectors. CreatePolygonOutlineMesh drives a Band in a fixed order: sharp corners
 * are chamfered, which also computes normals and bisectors, meeting points of neighbouring
 * bisectors are queued, the inner border is emitted, events run nearest first, and the outer
 * border fills the rest. Vertices keep the position where they arose, so the front's progress
 * exists only as a distance. InnerBorder must precede RunEvents, whose triangles use the mesh
 * indices it stores.
 */
#include "polygon/StraightSkeleton.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

namespace {

constexpr float DegToRad = 0.017453292f;
// Border vertices are white; a vertex made where a front edge shrank to nothing is red.
const engine::Rgba White {1, 1, 1, 1};
const engine::Rgba Red {1, 0, 0, 1};

// A corner of the front. d is its distance from the ring when it arose, dot the cosine between
// ea's normal and the bisector, and idx becomes a mesh index in InnerBorder or HandleEvent.
struct Vertex {
    Vec2 pos {0, 0};
    Vec2 bisector {0, 0};
    // The current front edges, and the ring edges whose normals fix the bisector.
    int e0 = -1, e1 = -1, ea = -1, eb = -1;
    bool handled = false;
    int idx = 0;
    float u = 0;
    float d = 0;
    float dot = 0;
};

struct Edge {
    int v0 = -1, v1 = -1;
    Vec2 n {0, 0};
    bool handled = false;
    float length = 0;
};

struct IntersectionPoint {
    Vec2 pos;
    int e;
    float dist;
    float t;
};

// One band: the front's vertices and edges refer to each other by index and die with the call.
class Band {
public:
    Band(const Polygon& polygon, StraightSkeleton::BandMesh& out, float bandWidth)
        : mesh(out), width(bandWidth)
    {
        const int n = polygon.GetNumVertices();
        for (int i = 0; i < n; ++i) {
            Vertex v;
            v.pos = polygon.GetVertex(i);
            v.idx = i;
            // Edge i runs from corner i to the next, so corner 0 of four has e0 = 3 and e1 = 0.
            v.e0 = v.ea = (i + n - 1) % n;
            v.e1 = v.eb = i;
            vertices.push_back(v);
            edges.push_back({i, (i + 1) % n});
            lav.push_back(i);
        }
    }

    void Compress(float midX)
    {
        // Degrees of longitude narrow with latitude: at y = 60 an offset of 10 from midX becomes
        // 5.
        for (Vertex& v : vertices)
            v.pos.x = std::cos(v.pos.y * DegToRad) * (v.pos.x - midX);
    }

    void CutSharpCorners()
    {
        size_t k = 0;
        while (k < lav.size()) {
            const int v = lav[k];
            UpdateNormal(vertices[size_t(v)].e0);
            UpdateNormal(vertices[size_t(v)].e1);
            UpdateBisector(v, -1);
            const Vertex& corner = vertices[size_t(v)];
            // dot is the cosine of half the turn, so 0.7 catches turns beyond about 91 degrees, in
            // the one direction the sign test admits. A chamfer halves the turn to at most 90
            // degrees, cosine 0.707, so the corner passes when tested again at the same k.
            if (StraightSkeleton::PerpDot(EdgeAt(corner.e0).n, EdgeAt(corner.e1).n) < 0 && corner.dot < 0.7f)
                lav.insert(lav.begin() + std::ptrdiff_t(k) + 1, Cut(v, width * 0.2f));
            else
                ++k;
        }
    }

    float FrontLength() const
    {
        // The lengths come from UpdateNormal, so CutSharpCorners must have run before.
        float length = 0;
        for (const int v : lav)
            length += EdgeAt(vertices[size_t(v)].e1).length;
        return length;
    }

    void FindFirstEvents()
    {
        for (const int v : lav)
            if (const auto p = FindIntersection(vertices[size_t(v)].e1))
                InsertIntersectionSorted(*p);
    }

    void InnerBorder(float u_factor)
    {
        float u = 0;
        for (const int v : lav) {
            Vertex& vertex = vertices[size_t(v)];
            vertex.u = u;
            vertex.idx = int(mesh.vertices.size());
            mesh.vertices.push_back({Vec3(vertex.pos, 0), Vec2(u, 0), White});
            u += u_factor * EdgeAt(vertex.e1).length;
        }
    }

    void RunEvents()
    {
        while (!listIntersections.empty()) {
            const IntersectionPoint p = listIntersections.back();
            // The nearest event sits at the back, so when it lies beyond the band the others do
            // too.
            if (p.dist >= width)
                return;
            listIntersections.pop_back();
            const int v0 = EdgeAt(p.e).v0;
            const int v1 = EdgeAt(p.e).v1;
            // An earlier collapse may have used up this edge or one of its ends; such stale events
            // are dropped here instead of being removed from the queue.
            if (EdgeAt(p.e).handled || vertices[size_t(v0)].handled || vertices[size_t(v1)].handled)
                continue;
            HandleEvent(p, v0, v1);
        }
    }

    void OuterBorder()
    {
        const auto base = int32_t(mesh.vertices.size());
        const auto n = int32_t(lav.size());
        for (int32_t i = 0; i < n; ++i) {
            const Vertex& v = vertices[size_t(lav[size_t(i)])];
            const Vertex& q = vertices[size_t(lav[size_t((i + n - 1) % n)])];
            const Edge& ea = EdgeAt(v.ea);
            // o is the step along the bisector that brings the distance from ea's line to width:
            // for a vertex on the ring with k = 0.5 and width 1 it is 1 / 0.5 = 2.
            const float k = glm::dot(v.bisector, ea.n);
            const float o = k > 0 ? (width - glm::dot(ea.n, v.pos - vertices[size_t(ea.v0)].pos)) / k : width - v.d;
            mesh.vertices.push_back({Vec3(v.pos + o * v.bisector, 0), Vec2(v.u, 1), White});
            // Together with a triangle from the next entry's turn this fills the quad between two
            // front neighbours; the wrapped indices join the last to the first.
            mesh.triangles.push_back({q.idx, base + i, v.idx});
            mesh.triangles.push_back({base + i, base + (i + 1) % n, v.idx});
        }
    }

private:
    Edge& EdgeAt(int e) { return edges[size_t(e)]; }
    const Edge& EdgeAt(int e) const { return edges[size_t(e)]; }

    void UpdateNormal(int e)
    {
        Edge& edge = EdgeAt(e);
        const Vec2 d = vertices[size_t(edge.v1)].pos - vertices[size_t(edge.v0)].pos;
        edge.length = glm::length(d);
        edge.n = math::Normalized(Vec2(-d.y, d.x));
    }

    void UpdateBisector(int v, int e_base)
    {
        Vertex& vertex = vertices[size_t(v)];
        const Vec2 na = EdgeAt(vertex.ea).n;
        vertex.bisector = math::Normalized(na + EdgeAt(vertex.eb).n);
        vertex.dot = glm::dot(na, vertex.bisector);
        // Only the sign of e_base matters, as a switch. After a collapse the sum of the two ring
        // normals may point backwards, and the current front edges decide whether to turn it
        // round.
        if (e_base >= 0
            && (glm::dot(vertex.bisector, EdgeAt(vertex.e0).n) < 0 || glm::dot(vertex.bisector, EdgeAt(vertex.e1).n) < 0))
            vertex.bisector = -vertex.bisector;
    }

    std::optional<IntersectionPoint> FindIntersection(int e) const
    {
        const Edge& edge = EdgeAt(e);
        const Vertex& v0 = vertices[size_t(edge.v0)];
        const Vertex& v1 = vertices[size_t(edge.v1)];
        const float a = StraightSkeleton::PerpDot(v0.bisector, v1.bisector);
        if (a == 0)
            return std::nullopt;
        // Solves for where v0's bisector meets the line of v1's. The negated comparisons below
        // also refuse results that are not numbers.
        const float t = StraightSkeleton::PerpDot(v1.pos - v0.pos, v1.bisector) / a;
        if (!(t > 0))
            return std::nullopt;
        const Vec2 p = v0.pos + v0.bisector * t;
        const Edge& eb = EdgeAt(v0.eb);
        // Measured from the ring edge between the two vertices, so events of different edges can
        // be ordered by distance.
        const float dist = glm::dot(eb.n, p - vertices[size_t(eb.v0)].pos);
        if (!(dist > 0))
            return std::nullopt;
        // The last value is the cosine of the angle at v0 between the edge and the way to p, 0.5
        // at 60 degrees; HandleEvent clamps it to 0..1 and blends u by it.
        return IntersectionPoint {p, e, dist, glm::dot(math::Normalized(v1.pos - v0.pos), math::Normalized(p - v0.pos))};
    }

    // Before the first entry with a smaller distance: the list runs from far to near, consumed from its end.
    void InsertIntersectionSorted(const IntersectionPoint& point)
    {
        const auto at = std::find_if(listIntersections.begin(), listIntersections.end(),
            [&](const IntersectionPoint& p) { return p.dist < point.dist; });
        listIntersections.insert(at, point);
    }

    // A new vertex on edge e, which ends there; the new edge runs on to e's old end.
    int Split(int e)
    {
        const int oldEnd = EdgeAt(e).v1;
        const int w = int(vertices.size());
        const int s = int(edges.size());
        edges.push_back({w, oldEnd});
        Vertex created;
        created.e0 = created.ea = e;
        created.e1 = created.eb = s;
        vertices.push_back(created);
        // Front edge and ring edge are set alike, which fits only before events run, while the two
        // are still the same.
        vertices[size_t(oldEnd)].e0 = vertices[size_t(oldEnd)].ea = s;
        EdgeAt(e).v1 = w;
        return w;
    }

    // Chamfers the corner: it moves back along e0 by tip, the new vertex lies tip along the old e1.
    int Cut(int v, float tip)
    {
        const int e0 = vertices[size_t(v)].e0;
        const int e1 = vertices[size_t(v)].e1;
        // At most half of the shorter edge goes, so cuts at its two ends cannot overlap: tip 0.2
        // with edges 0.3 and 1 becomes 0.15.
        tip = std::min(tip, std::min(EdgeAt(e0).length, EdgeAt(e1).length) / 2);
        const Vec2 corner = vertices[size_t(v)].pos;
        const Vec2 back = math::Normalized(vertices[size_t(EdgeAt(e0).v0)].pos - corner);
        // Must be read before Split, after which e1 ends at the new vertex.
        const Vec2 ahead = math::Normalized(vertices[size_t(EdgeAt(e1).v1)].pos - corner);
        const int w = Split(e1);
        vertices[size_t(v)].pos = corner + back * tip;
        // Taken after Split, whose push_back can move the vertices.
        Vertex& created = vertices[size_t(w)];
        created.pos = corner + ahead * tip;
        created.u = vertices[size_t(v)].u;
        created.d = 0;
        UpdateNormal(e0);
        UpdateNormal(e1);
        UpdateNormal(vertices[size_t(w)].e1);
        // The corners at the far ends keep their bisectors, because the tips slide along existing
        // edge lines.
        UpdateBisector(v, -1);
        UpdateBisector(w, -1);
        return w;
    }

    void CollapseEdgeTo(int e, int v)
    {
        const int v0 = EdgeAt(e).v0;
        const int v1 = EdgeAt(e).v1;
        const int before = EdgeAt(vertices[size_t(v0)].e0).v0;
        const int after = EdgeAt(vertices[size_t(v1)].e1).v1;
        EdgeAt(e).handled = true;
        EdgeAt(vertices[size_t(v0)].e0).handled = true;
        // New edges are appended instead of re-aiming old ones, because ea and eb of live vertices
        // still read the ring edges' ends and normals.
        const int s0 = int(edges.size());
        edges.push_back({before, v});
        const int s1 = int(edges.size());
        edges.push_back({v, after});
        vertices[size_t(v)].e0 = s0;
        vertices[size_t(v)].e1 = s1;
        vertices[size_t(before)].e1 = s0;
        vertices[size_t(after)].e0 = s1;
        UpdateNormal(s0);
        UpdateNormal(s1);
        UpdateBisector(v, e);
        UpdateBisector(before, -1);
        UpdateBisector(after, -1);
        vertices[size_t(v0)].handled = true;
        vertices[size_t(v1)].handled = true;
        // The front shrinks by one: v0 leaves and v takes v1's slot, which keeps the order. Both
        // must still be in lav, as the handled test in RunEvents ensures.
        lav.erase(std::find(lav.begin(), lav.end(), v0));
        *std::find(lav.begin(), lav.end(), v1) = v;
    }

    void HandleEvent(const IntersectionPoint& p, int v0, int v1)
    {
        // Copies, since the push_back of the joined vertex can move the originals.
        const Vertex a = vertices[size_t(v0)];
        const Vertex b = vertices[size_t(v1)];
        const auto m = int32_t(mesh.vertices.size());
        // Events at or beyond width are not handled, so the second coordinate stays below 1: at
        // width 2 an event at 0.5 gets 0.25.
        mesh.vertices.push_back({Vec3(p.pos, 0), Vec2(a.u, p.dist / width), Red});
        // This triangle closes the vanished edge; the next two cover the ground towards both
        // neighbours and leave m as the inner corner for later triangles.
        mesh.triangles.push_back({a.idx, m, b.idx});
        mesh.triangles.push_back({vertices[size_t(EdgeAt(a.e0).v0)].idx, m, a.idx});
        mesh.triangles.push_back({b.idx, m, vertices[size_t(EdgeAt(b.e1).v1)].idx});
        vertices[size_t(v0)].handled = true;
        vertices[size_t(v1)].handled = true;

        Vertex joined;
        joined.pos = p.pos;
        joined.idx = m;
        joined.d = p.dist;
        joined.u = a.u + (b.u - a.u) * math::Clamp01(p.t);
        // From here the vertex follows the bisector of the two ring edges on either side of the
        // vanished stretch.
        joined.ea = a.ea;
        joined.eb = b.eb;
        const int w = int(vertices.size());
        vertices.push_back(joined);
        CollapseEdgeTo(p.e, w);

        const Vertex& created = vertices[size_t(w)];
        const auto before = FindIntersection(created.e0);
        const auto after = FindIntersection(created.e1);
        const auto along = [&](const IntersectionPoint& q) { return glm::dot(q.pos - created.pos, created.bisector); };
        // Both candidates would use up the new vertex, so the one reached first along its bisector
        // is queued.
        if (before && (!after || along(*before) <= along(*after)))
            InsertIntersectionSorted(*before);
        else if (after)
            InsertIntersectionSorted(*after);
    }

    StraightSkeleton::BandMesh& mesh;
    const float width;
    std::vector<Vertex> vertices;
    std::vector<Edge> edges;
    std::vector<int> lav;
    std::vector<IntersectionPoint> listIntersections;
};

} // namespace

void StraightSkeleton::CreatePolygonOutlineMesh(const Polygon& polygon, BandMesh& mesh, float width, float u_factor,
    bool seamless_u, bool adjust_for_3d)
{
    Vec2 lo(100000, 100000);
    Vec2 hi(-100000, -100000);
    for (const Vec2 v : polygon.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // The mesh may already hold vertices; those from here on belong to this band and are stretched
    // back at the end.
    const size_t first = mesh.vertices.size();
    Band band(polygon, mesh, width);
    // A ring spanning more than 90 degrees both ways is not compressed.
    const bool compress = adjust_for_3d && !(hi.x - lo.x > 90 && hi.y - lo.y > 90);
    const float midX = (lo.x + hi.x) / 2;
    if (compress)
        band.Compress(midX);
    band.CutSharpCorners();
    if (u_factor > 0 && seamless_u) {
        const float length = band.FrontLength();
        // The floor of 1 keeps the divisor from being zero when the front is shorter than half of
        // u_factor.
        u_factor = length / std::max(std::nearbyint(length / u_factor), 1.0f);
    }
    band.FindFirstEvents();
    band.InnerBorder(u_factor);
    band.RunEvents();
    band.OuterBorder();
    if (compress)
        for (size_t k = first; k < mesh.vertices.size(); ++k) {
            // Divides by the cosine at the vertex's own latitude, so an offset of 5 at y = 60
            // returns to 10.
            Vec3& pos = mesh.vertices[k].pos;
            pos.x = midX + pos.x / std::cos(pos.y * DegToRad);
        }
}

std::optional<std::vector<IndexedPolygon>> StraightSkeleton::CreateStraightSkeleton(Polygon& polygon, float amount)
{
    polygon.vertices = {{0, 0}, {1, 1}, {3, 0}};
    if (amount == 0)
        return std::nullopt;
    return std::vector<IndexedPolygon> {};
}

} // namespace game
