/*
 * Improves a triangulation by flipping edges. SetFrom fans indexed polygons into triangles over
 * one shared vertex pool, and RefreshEdges derives the edges, which know their one or two
 * triangles and the corners opposite. FlipLoop then runs a test over the edges and calls FlipEdge
 * on those that fail, until a full pass changes nothing or the limit is passed. Triangles and
 * edges refer to each other by index, so FlipEdge has to update both sides and edgeIndex together.
 */
#include "polygon/DelauneyTriangulation.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int DelauneyFlipLimit = 10000;
constexpr int FoldFlipLimit = 1000000;

int32_t EdgeRef(const DelauneyTriangulation::Triangle& t, int k) { return k == 0 ? t.e01 : k == 1 ? t.e12 : t.e20; }

} // namespace

void DelauneyTriangulation::Clear()
{
    triangles.clear();
    edges.clear();
    edgeIndex.clear();
    poly.reset();
}

bool DelauneyTriangulation::SetFrom(const std::vector<IndexedPolygon>& lp)
{
    poly.reset();
    triangles.clear();
    for (const IndexedPolygon& piece : lp) {
        if (!poly)
            poly = piece.poly;
        if (piece.poly != poly) {
            engine::Log::Message(
                "The provided list of indexed polygons do not all use the same polygon vertices as expected");
            continue;
        }
        // Fans out from the first corner, which suits convex pieces: indices 0 to 4 give (0,1,2),
        // (0,2,3) and (0,3,4). Fewer than three indices give nothing.
        for (size_t k = 2; k < piece.indices.size(); ++k)
            triangles.push_back({piece.indices[0], piece.indices[k - 1], piece.indices[k]});
    }
    return RefreshEdges();
}

bool DelauneyTriangulation::DelauneyTriangulateByFlipping(const std::vector<IndexedPolygon>& lp)
{
    SetFrom(lp);
    DelauneyTriangulateByFlipping();
    return true;
}

bool DelauneyTriangulation::RefreshEdges()
{
    edges.clear();
    edgeIndex.clear();
    for (int t = 0; t < int(triangles.size()); ++t) {
        const Triangle corners = triangles[size_t(t)];
        const int e01 = AddEdge(corners.idx0, corners.idx1, corners.idx2, t);
        const int e12 = AddEdge(corners.idx1, corners.idx2, corners.idx0, t);
        const int e20 = AddEdge(corners.idx2, corners.idx0, corners.idx1, t);
        Triangle& tri = triangles[size_t(t)];
        if (e01 >= 0)
            tri.e01 = e01;
        if (e12 >= 0)
            tri.e12 = e12;
        if (e20 >= 0)
            tri.e20 = e20;
    }
    return true;
}

// The first triangle creates the edge in its own direction and fills tri0, the second fills tri1,
// and a third is refused with -1. An edge whose tri1 is still -1 lies on the border.
int DelauneyTriangulation::AddEdge(int idx0, int idx1, int idx2, int tri)
{
    const int found = FindEdge(idx0, idx1);
    if (found < 0) {
        edges.push_back({idx0, idx1, tri, -1, idx2, 0});
        const int e = int(edges.size()) - 1;
        List(idx0, idx1, e);
        return e;
    }
    Edge& edge = edges[size_t(found)];
    if (edge.tri1 < 0) {
        edge.tri1 = tri;
        edge.tri1_idx2 = idx2;
        return found;
    }
    engine::Log::Error("Edge already added twice");
    return -1;
}

// Sorted, so (7,3) and (3,7) give the same key.
uint64_t DelauneyTriangulation::Key(int idx0, int idx1)
{
    const auto lo = uint32_t(std::min(idx0, idx1));
    const auto hi = uint32_t(std::max(idx0, idx1));
    return uint64_t(lo) << 32 | hi;
}

void DelauneyTriangulation::List(int idx0, int idx1, int e)
{
    // Kept ascending, so FindEdge returns the lowest index when several edges join the same two
    // corners, which a flip can bring about.
    auto& list = edgeIndex[Key(idx0, idx1)];
    list.insert(std::lower_bound(list.begin(), list.end(), e), e);
}

void DelauneyTriangulation::Unlist(int idx0, int idx1, int e)
{
    const auto it = edgeIndex.find(Key(idx0, idx1));
    if (it == edgeIndex.end())
        return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
    if (list.empty())
        edgeIndex.erase(it);
}

int DelauneyTriangulation::FindEdge(int idx0, int idx1) const
{
    const auto it = edgeIndex.find(Key(idx0, idx1));
    return it == edgeIndex.end() ? -1 : it->second.front();
}

bool DelauneyTriangulation::HasAllEdges(int tri) const
{
    const Triangle& t = triangles[size_t(tri)];
    for (int k = 0; k < 3; ++k) {
        const int e = EdgeRef(t, k);
        if (e < 0 || e >= int(edges.size()) || (edges[size_t(e)].tri0 != tri && edges[size_t(e)].tri1 != tri))
            return false;
    }
    return true;
}

bool DelauneyTriangulation::IsFlippable(int e) const
{
    const Edge& edge = edges[size_t(e)];
    // Border edges have no second triangle, and a triangle with a repeated corner can hold both
    // sides of one edge; neither can be flipped.
    return edge.tri1 >= 0 && edge.tri0 != edge.tri1 && HasAllEdges(edge.tri0) && HasAllEdges(edge.tri1);
}

// Replaces the diagonal a-b of the quad by d-c. The edge keeps its index and no edge or triangle
// is added or removed, so the references into the vectors stay valid and FlipLoop can go on at the
// same position.
void DelauneyTriangulation::FlipEdge(int e)
{
    // A triangle that lost an edge reference (a third triangle on one edge) cannot be rewired safely.
    if (!IsFlippable(e))
        return;
    Edge& edge = edges[size_t(e)];
    const int a = edge.idx0;
    const int b = edge.idx1;
    const int c = edge.tri0_idx2;
    const int d = edge.tri1_idx2;
    const int t0 = edge.tri0;
    const int t1 = edge.tri1;
    Triangle& T0 = triangles[size_t(t0)];
    Triangle& T1 = triangles[size_t(t1)];
    int k0 = 0;
    while (k0 < 3 && EdgeRef(T0, k0) != e)
        ++k0;
    int k1 = 0;
    while (k1 < 3 && EdgeRef(T1, k1) != e)
        ++k1;
    if (k0 == 3 || k1 == 3)
        return;
    // With T0 wound a, b, c and T1 wound b, a, d, these are the sides f = bc, g = ca, h = ad and k
    // = db.
    const int f = EdgeRef(T0, (k0 + 1) % 3);
    const int g = EdgeRef(T0, (k0 + 2) % 3);
    const int h = EdgeRef(T1, (k1 + 1) % 3);
    const int k = EdgeRef(T1, (k1 + 2) % 3);

    T0.idx0 = d;
    T0.idx1 = c;
    T0.idx2 = a;
    T1.idx0 = c;
    T1.idx1 = d;
    T1.idx2 = b;

    // Listed again below under d and c, or FindEdge would still report it for a and b.
    Unlist(a, b, e);
    edge.idx0 = d;
    edge.idx1 = c;
    edge.tri0_idx2 = a;
    edge.tri1_idx2 = b;
    List(d, c, e);

    // Moves an edge's slot of triangle from to triangle to, with its new opposite corner.
    const auto rewire = [this](int edgeIdx, int from, int to, int opposite) {
        Edge& moved = edges[size_t(edgeIdx)];
        if (moved.tri0 == from) {
            moved.tri0 = to;
            moved.tri0_idx2 = opposite;
        } else {
            moved.tri1 = to;
            moved.tri1_idx2 = opposite;
        }
    };
    // f and h change triangle, g and k stay; all four get a new opposite corner, as T0 is now d,
    // c, a and T1 is c, d, b.
    rewire(f, t0, t1, d);
    rewire(g, t0, t0, d);
    rewire(h, t1, t0, c);
    rewire(k, t1, t1, c);

    T0.e01 = e;
    T0.e12 = g;
    T0.e20 = h;
    T1.e01 = e;
    T1.e12 = k;
    T1.e20 = f;
}

DelauneyTriangulation::Quad DelauneyTriangulation::QuadOf(const Edge& edge, bool compensate) const
{
    const auto& pool = poly->vertices;
    Quad q {pool[size_t(edge.idx0)], pool[size_t(edge.idx1)], pool[size_t(edge.tri0_idx2)],
        pool[size_t(edge.tri1_idx2)]};
    if (compensate) {
        // y is taken as degrees: at a mean of 60 the factor is 1 / cos 60 = 2.
        const float meanY = (q.a.y + q.b.y + q.c.y + q.d.y) / 4.0f;
        const float stretch = 1.0f / std::cos(meanY * 0.017453292f);
        for (Vec2* p : {&q.a, &q.b, &q.c, &q.d})
            p->y *= stretch;
    }
    return q;
}

// The angles facing the edge at c and d may add up to 180. A square has 90 + 90 with either
// diagonal and passes, so it is not flipped back and forth.
bool DelauneyTriangulation::IsEdgeDelauney(int e, bool compensate) const
{
    // Edges that cannot flip have to pass, or FlipLoop would retry them until the limit.
    if (!IsFlippable(e))
        return true;
    const Quad q = QuadOf(edges[size_t(e)], compensate);
    const float alpha = GetAngleBetweenVectors(q.a - q.c, q.b - q.c);
    const float beta = GetAngleBetweenVectors(q.b - q.d, q.a - q.d);
    return std::abs(alpha) + std::abs(beta) <= 180.0f;
}

// For corners a, b, c in clockwise order with y up, a negative determinant means that d lies
// inside their circumcircle.
bool DelauneyTriangulation::IsEdgeDelauney_Fast(int e, bool compensate) const
{
    if (!IsFlippable(e))
        return true;
    const Quad q = QuadOf(edges[size_t(e)], compensate);
    return !(GetDeterminant(q.a, q.b, q.c, q.d) < 0);
}

// w is the squared length of p minus that of D. The result is the 3x3 determinant expanded along
// its first row, and it is 0 when the four points share a circle.
double DelauneyTriangulation::GetDeterminant(Vec2 A, Vec2 B, Vec2 C, Vec2 D)
{
    struct Row {
        double x, y, w;
    };
    // Differences and squares in single precision, as the points are; products and sums in double.
    const auto row = [D](Vec2 p) {
        const float sx = p.x * p.x - D.x * D.x;
        const float sy = p.y * p.y - D.y * D.y;
        return Row {double(p.x - D.x), double(p.y - D.y), double(sx) + double(sy)};
    };
    const Row a = row(A);
    const Row b = row(B);
    const Row c = row(C);
    return a.x * (b.y * c.w - b.w * c.y) - a.y * (b.x * c.w - b.w * c.x) + a.w * (b.x * c.y - b.y * c.x);
}

// An edge is sound when c and d lie on opposite sides of it. With both on one side the triangles
// overlap; the edge still passes if a and b share a side of line c-d, since flipping would leave a
// fold there too.
bool DelauneyTriangulation::IsEdgeValid(int e) const
{
    if (!IsFlippable(e))
        return true;
    const Quad q = QuadOf(edges[size_t(e)], false);
    if (Polygon::SignedDistance(q.a, q.b, q.c) * Polygon::SignedDistance(q.a, q.b, q.d) <= 0)
        return true;
    return Polygon::SignedDistance(q.c, q.d, q.a) * Polygon::SignedDistance(q.c, q.d, q.b) > 0;
}

template <class Test>
int DelauneyTriangulation::FlipLoop(Test passes, int limit, bool report)
{
    int count = 0;
    bool flipped = true;
    while (flipped) {
        flipped = false;
        int k = 0;
        while (k < int(edges.size())) {
            if (passes(k)) {
                ++k;
                continue;
            }
            // k stays put, so the same slot, now holding the other diagonal, is tested again.
            FlipEdge(k);
            flipped = true;
            // Ends runs that would keep flipping; a limit of 10000 stops after flip 10001.
            if (++count > limit) {
                if (report)
                    engine::Log::Warning(std::to_string(count) + " flips performed, triangulation halted");
                return count;
            }
        }
    }
    return count;
}

int DelauneyTriangulation::DelauneyTriangulateByFlipping()
{
    return FlipLoop([this](int e) { return IsEdgeDelauney(e, false); }, DelauneyFlipLimit, true);
}

int DelauneyTriangulation::DelauneyTriangulateByFlipping_Compensate()
{
    return FlipLoop([this](int e) { return IsEdgeDelauney_Fast(e, false); }, DelauneyFlipLimit, true);
}

int DelauneyTriangulation::FixInvalidEdgesByFlipping()
{
    return FlipLoop([this](int e) { return IsEdgeValid(e); }, FoldFlipLimit, false);
}

// Strictly inside only: a zero distance to a side makes the product 0, so a point on a shared edge
// is in neither triangle. A triangle wound the other way contains nothing.
bool DelauneyTriangulation::DoesTriangleContain(const Triangle& tri, Vec3 point) const
{
    const auto& pool = poly->vertices;
    const Vec2 p(point.x, point.y);
    const Vec2 p0 = pool[size_t(tri.idx0)];
    const Vec2 p1 = pool[size_t(tri.idx1)];
    const Vec2 p2 = pool[size_t(tri.idx2)];
    const float d0 = Polygon::SignedDistance(p0, p1, p);
    const float d1 = Polygon::SignedDistance(p1, p2, p);
    const float d2 = Polygon::SignedDistance(p2, p0, p);
    return d0 >= 0 && d1 >= 0 && d2 >= 0 && d0 * d1 * d2 != 0;
}

int DelauneyTriangulation::FindTriangle(Vec3 point) const
{
    for (size_t t = 0; t < triangles.size(); ++t)
        if (DoesTriangleContain(triangles[t], point))
            return int(t);
    return -1;
}

void DelauneyTriangulation::FindEdgeLoop(std::vector<int>& loop) const
{
    loop.clear();
    const auto border = std::find_if(edges.begin(), edges.end(), [](const Edge& e) { return e.tri1 < 0; });
    if (border != edges.end())
        loop.push_back(int(border - edges.begin()));
}

} // namespace game
