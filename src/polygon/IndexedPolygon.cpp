/*
 * Cuts rings of pool indices apart, either into convex pieces or along an infinite line. Both
 * routes end in SplitAlongEdge, which divides a ring by a chord whose two ends stay in both
 * halves. The convex route takes a reflex corner, looks for a visible partner and repeats on the
 * same piece; the line route first inserts the crossing points into this ring and the shared pool,
 * then pairs them along the line. Positions shift when a ring is edited while pool indices stay
 * put, so lookups across pieces go through pool indices.
 */
#include "polygon/IndexedPolygon.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace game {

using engine::Vec2;
namespace math = engine::math;

void IndexedPolygon::CreateFromPolygon(std::shared_ptr<Polygon> polyCopy)
{
    poly = std::move(polyCopy);
    indices.resize(poly->vertices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = int32_t(i);
}

void IndexedPolygon::GetVertices(std::vector<Vec2>& vertices) const
{
    vertices.clear();
    for (int k = 0; k < GetNumIndices(); ++k)
        vertices.push_back(Point(k));
}

Polygon IndexedPolygon::ToPolygon() const
{
    Polygon copy;
    GetVertices(copy.vertices);
    return copy;
}

int IndexedPolygon::FindIndexIdx(int index) const
{
    const auto it = std::find(indices.begin(), indices.end(), index);
    return it == indices.end() ? -1 : int(it - indices.begin());
}

float IndexedPolygon::GetVertexConvexity(int idx) const
{
    // Minus the cross product of the arriving and leaving edge, twice the area of the corner's
    // triangle. Going (0,0), (0,1), (1,1) gives 1*1 - 0*0 = 1. It grows with edge length, so
    // thresholds against it are areas, not angles.
    const int n = GetNumIndices();
    const Vec2 p = Point(idx);
    const Vec2 d1 = p - Point((idx + n - 1) % n);
    const Vec2 d2 = Point((idx + 1) % n) - p;
    return d1.y * d2.x - d1.x * d2.y;
}

bool IndexedPolygon::IsClockwise() const
{
    float sum = 0;
    Vec2 prev = GetNumIndices() > 0 ? Point(GetNumIndices() - 1) : Vec2(0);
    for (int k = 0; k < GetNumIndices(); ++k) {
        const Vec2 cur = Point(k);
        sum += prev.x * cur.y - prev.y * cur.x;
        prev = cur;
    }
    return sum > 0;
}

bool IndexedPolygon::CanPointSeePoint(int iA, int iB) const
{
    const int n = GetNumIndices();
    const Vec2 a = Point(iA);
    const Vec2 b = Point(iB);
    for (int k = 0; k < n; ++k) {
        const int before = (k + n - 1) % n;
        // Edges sharing a position with either end would touch the segment there and count as
        // intersecting. The skip goes by position: another entry repeating the same point still
        // blocks the view.
        if (before == iA || before == iB || k == iA || k == iB)
            continue;
        if (DoLineSegmentsIntersect(a, b, Point(before), Point(k)))
            return false;
    }
    return true;
}

void IndexedPolygon::RemoveProblemVertices(float parallel_threshold)
{
    if (indices.empty())
        return;
    // Starting from the ring's end, a closing repeat loses its first copy: A, B, C, A becomes B,
    // C, A at threshold -1.
    Vec2 reference = Point(GetNumIndices() - 1);
    int k = 0;
    while (k < GetNumIndices()) {
        const Vec2 p = Point(k);
        if (math::Equal(p, reference) || std::abs(GetVertexConvexity(k)) <= parallel_threshold) {
            // k stays, since the next entry slid into this place; its convexity is then measured
            // on the thinned ring. A ring whose points all coincide ends up empty.
            indices.erase(indices.begin() + k);
        } else {
            reference = p;
            ++k;
        }
    }
}

void IndexedPolygon::SplitAlongEdge(int idxB, int idxA, IndexedPolygon& polyRightHandSide)
{
    polyRightHandSide.poly = poly;
    std::vector<int32_t>& right = polyRightHandSide.indices;
    std::vector<int32_t> kept;
    // In a ring of five, idxA 1 and idxB 3 give right 1, 2, 3 and kept 0, 1, 3, 4; idxA 3 and idxB
    // 1 wrap, giving right 3, 4, 0, 1 and kept 1, 2, 3.
    if (idxA <= idxB) {
        right.assign(indices.begin() + idxA, indices.begin() + idxB + 1);
        kept.assign(indices.begin(), indices.begin() + idxA + 1);
        kept.insert(kept.end(), indices.begin() + idxB, indices.end());
    } else {
        right.assign(indices.begin() + idxA, indices.end());
        right.insert(right.end(), indices.begin(), indices.begin() + idxB + 1);
        kept.assign(indices.begin() + idxB, indices.begin() + idxA + 1);
    }
    // A diagonal from a position to itself leaves this ring whole.
    if (idxA != idxB)
        indices = std::move(kept);
}

int IndexedPolygon::ConvexDecomposition(std::vector<IndexedPolygon>& polyList) const
{
    polyList.push_back(*this);
    int k = 0;
    // The step returns the same place after a cut and the next one when done with a piece, so
    // pieces appended behind are reached later in this walk.
    while (k < int(polyList.size()))
        k = StepNextConvexDecomposition(polyList, k);
    return k;
}

namespace {

int FindReflexCorner(const IndexedPolygon& piece)
{
    // A straight corner, convexity 0, counts as reflex here.
    for (int i = 0; i < piece.GetNumIndices(); ++i)
        if (piece.GetVertexConvexity(i) <= 0)
            return i;
    return -1;
}

// The first position that a diagonal from reflex corner i may reach, -1 for none.
int FindDiagonalEnd(const IndexedPolygon& piece, int i)
{
    const int n = piece.GetNumIndices();
    const Vec2 p = piece.Point(i);
    const Vec2 before = piece.Point((i + n - 1) % n);
    const Vec2 after = piece.Point((i + 1) % n);
    const Vec2 b = math::Normalized(after - p) + math::Normalized(before - p);
    // At a straight corner the bisector vanishes and would let diagonals run outside the ring: there
    // only points strictly inside the arriving edge's half-plane qualify.
    const bool straight = b == Vec2(0) || (piece.GetVertexConvexity(i) == 0 && glm::dot(p - before, after - p) > 0);
    for (int j = 0; j < n; ++j) {
        const int gap = std::abs(j - i);
        // Gap n - 1 joins neighbours across the ring's seam. The gaps left over give pieces of gap
        // + 1 and n - gap + 1 entries, both at least 3 and below n, so the decomposition ends.
        if (gap < 2 || gap > n - 2)
            continue;
        const Vec2 q = piece.Point(j);
        // At a reflex corner b points out of the ring. With neighbours (-1,1) and (1,1) around p =
        // (0,0), b is about (0, 1.41) and targets need y <= 0.
        const bool ahead = straight ? Polygon::SignedDistance(before, p, q) > 0 : glm::dot(q - p, b) <= 0;
        if (ahead && piece.CanPointSeePoint(i, j))
            return j;
    }
    return -1;
}

} // namespace

int IndexedPolygon::StepNextConvexDecomposition(std::vector<IndexedPolygon>& polyList, int firstNonConvexPolygon)
{
    const int first = firstNonConvexPolygon;
    if (first >= int(polyList.size()))
        return first;
    IndexedPolygon& piece = polyList[size_t(first)];
    if (piece.GetNumIndices() < 4)
        return first + 1;
    const int i = FindReflexCorner(piece);
    if (i < 0)
        return first + 1;
    const int j = FindDiagonalEnd(piece, i);
    if (j < 0) {
        engine::Log::Warning("Error: No split found!");
        return first + 1;
    }
    // Appending to polyList can move its elements and leave piece dangling, so the cut-off ring
    // waits in a local until piece is no longer used.
    IndexedPolygon cut;
    piece.SplitAlongEdge(i, j, cut);
    polyList.push_back(std::move(cut));
    return first;
}

namespace {

// The line split's view of the line: sides and the ordering key after the canonical swap.
struct SplitLine {
    Vec2 pointA;
    Vec2 dir;
    Vec2 normal;
    float sign = 1;

    SplitLine(Vec2 a, Vec2 b)
    {
        // The line is turned to run downwards and sign remembers it, so Side * sign is positive
        // right of the A->B passed in. For (0,0)->(0,2) the normal is (-1,0); point (1,1) has Side
        // -1, times sign -1 is 1.
        if (b.y > a.y) {
            std::swap(a, b);
            sign = -1;
        }
        pointA = a;
        dir = math::Normalized(b - a);
        normal = Vec2(dir.y, -dir.x);
    }

    float Side(Vec2 p) const { return glm::dot(normal, p) - glm::dot(normal, pointA); }
    float Key(Vec2 p) const { return glm::dot(p - pointA, dir); }
};

// The first piece from start holding both pool indices at different positions, with those positions.
int FindPieceWith(const std::vector<IndexedPolygon>& pieces, size_t start, int p0, int p1, int& i0, int& i1)
{
    for (size_t k = start; k < pieces.size(); ++k) {
        i0 = pieces[k].FindIndexIdx(p0);
        i1 = pieces[k].FindIndexIdx(p1);
        if (i0 >= 0 && i1 >= 0 && i0 != i1)
            return int(k);
    }
    return -1;
}

} // namespace

void IndexedPolygon::SplitAlongLine(Vec2 pointA, Vec2 pointB, std::vector<IndexedPolygon>& polyListLeft,
    std::vector<IndexedPolygon>& polyListRight, bool reverse)
{
    if (indices.empty()) {
        polyListRight.push_back(*this);
        return;
    }
    const SplitLine line(pointA, pointB);
    std::vector<int> crossings;
    int prevPos = GetNumIndices() - 1;
    Vec2 prev = Point(prevPos);
    float f = line.Side(prev);
    for (int k = 0; k < GetNumIndices(); ++k) {
        Vec2 cur = Point(k);
        const float l = line.Side(cur);
        if (!(f * l <= 0)) {
            // Both on one side (or not a number): no crossing.
        } else if (f == 0) {
            // A point on the line is recorded once for each of its edges reaching left of A->B:
            // once when the ring passes through, twice when it touches from the left, not at all
            // from the right.
            if (l * line.sign < 0)
                crossings.push_back(prevPos);
        } else if (l == 0) {
            if (f * line.sign < 0)
                crossings.push_back(k);
        } else {
            // With f = 3 and l = -1 the weight is -1 / -4 = 0.25, a quarter of the way from cur
            // back to prev. The signs differ strictly here, so the divisor is not zero.
            const Vec2 x = cur + (prev - cur) * (l / (l - f));
            const auto m = int32_t(poly->vertices.size());
            poly->AddVertex(x);
            indices.insert(indices.begin() + k, m);
            // A record of the walk's starting entry follows it back as points go in before it.
            for (int& c : crossings)
                if (c >= k)
                    ++c;
            crossings.push_back(k);
            // The insertion pushed cur one place on; without this step it would be visited again.
            ++k;
        }
        prev = cur;
        prevPos = k;
        f = l;
    }

    IndexedPolygon copy;
    copy.poly = poly;
    copy.indices = indices;
    while (crossings.size() >= 2
        && (crossings[0] == crossings[1] || math::Equal(Point(crossings[0]), Point(crossings[1]))))
        crossings.erase(crossings.begin(), crossings.begin() + 2);
    if (crossings.empty()) {
        (f * line.sign > 0 ? polyListLeft : polyListRight).push_back(std::move(copy));
        return;
    }

    // Whichever way the line was turned, the crossings now run from B's end towards A's. For a
    // clockwise ring SplitAlongEdge then keeps the part right of A->B; reverse serves a ring
    // running the other way.
    std::stable_sort(crossings.begin(), crossings.end(), [&](int i, int j) {
        const float ki = line.Key(Point(i));
        const float kj = line.Key(Point(j));
        return line.sign > 0 ? ki > kj : ki < kj;
    });
    if (reverse)
        std::reverse(crossings.begin(), crossings.end());

    // The lists may hold rings from earlier calls on the same pool; searching from these sizes
    // confines the cuts to this call's pieces.
    const size_t leftStart = polyListLeft.size();
    const size_t rightStart = polyListRight.size();
    polyListLeft.push_back(std::move(copy));
    for (size_t c = 0; c + 1 < crossings.size(); c += 2) {
        const int c0 = crossings[c];
        const int c1 = crossings[c + 1];
        if (c0 == c1)
            continue;
        // Positions differ between pieces after a cut, while the pool index finds the point in
        // whichever piece holds it.
        const int p0 = indices[size_t(c0)];
        const int p1 = indices[size_t(c1)];
        int i0 = -1;
        int i1 = -1;
        IndexedPolygon cut;
        if (const int k = FindPieceWith(polyListLeft, leftStart, p0, p1, i0, i1); k >= 0) {
            polyListLeft[size_t(k)].SplitAlongEdge(i0, i1, cut);
        } else if (const int r = FindPieceWith(polyListRight, rightStart, p0, p1, i0, i1); r >= 0) {
            // The chord lies in a piece cut off earlier: its kept half moves to the left list and
            // the remainder returns to the right list below.
            IndexedPolygon piece = std::move(polyListRight[size_t(r)]);
            polyListRight.erase(polyListRight.begin() + r);
            piece.SplitAlongEdge(i0, i1, cut);
            polyListLeft.push_back(std::move(piece));
        } else {
            return;
        }
        polyListRight.push_back(std::move(cut));
    }
}

} // namespace game
