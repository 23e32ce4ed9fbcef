/*
 * Edits rings of points: welds near points, cuts a ring by a line and clips one ring to a convex
 * one. The line and segment tests rest on Side, a signed distance that is positive right of the
 * line, so clipping needs a clockwise convex ring. Welding copies the ring into static scratch
 * that Weld creates on demand and Reset frees. Clipping either ends in RunQuickTest, which settles
 * larger rings whose outlines do not touch, or makes one IndexedPolygon::SplitAlongLine round per
 * convex edge, each round feeding the next.
 */
#include "polygon/Polygon.h"

#include "polygon/IndexedPolygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace game {

using engine::Vec2;
namespace math = engine::math;

namespace {

// Counts of cells along the axes, not cell sizes.
constexpr int BucketSizeX = 20;
constexpr int BucketSizeY = 20;

struct WeldScratch {
    std::vector<Vec2> tmp_vertices;
    std::array<std::vector<int>, BucketSizeX * BucketSizeY> buckets;
};

std::unique_ptr<WeldScratch>& WeldSlot()
{
    static std::unique_ptr<WeldScratch> scratch;
    return scratch;
}

WeldScratch& Weld()
{
    auto& slot = WeldSlot();
    if (!slot)
        slot = std::make_unique<WeldScratch>();
    return *slot;
}

// The cell of a coordinate; an axis without extent, or rounding at the far edge, stays inside the grid.
int Cell(float value, float min, float size, int count)
{
    if (!(size > 0))
        return 0;
    const float cell = std::floor((value - min) / size);
    return cell >= 0 ? std::min(int(cell), count - 1) : 0;
}

float Side(Vec2 n, Vec2 a, Vec2 p) { return glm::dot(n, p) - glm::dot(n, a); }

} // namespace

void Polygon::InsertVertex(int index, Vec2 point) { vertices.insert(vertices.begin() + index, point); }

int Polygon::FindVertex(Vec2 v) const
{
    for (size_t i = 0; i < vertices.size(); ++i)
        if (math::Equal(vertices[i], v))
            return int(i);
    return -1;
}

Polygon::Rect Polygon::FindBoundingRect() const
{
    Vec2 lo = vertices.front();
    Vec2 hi = lo;
    for (const Vec2 v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void Polygon::SplitBetweenVertices(int idx0, int idx1)
{
    std::vector<Vec2> run;
    if (idx0 < idx1) {
        run.assign(vertices.begin() + idx0, vertices.begin() + idx1 + 1);
    } else {
        // The wrapped run is written from the ring's start: with five points, idx0 3 and idx1 1
        // leave 0, 1, 3, 4, the same ring as 3, 4, 0, 1.
        run.assign(vertices.begin(), vertices.begin() + idx1 + 1);
        run.insert(run.end(), vertices.begin() + idx0, vertices.end());
    }
    vertices = std::move(run);
}

void Polygon::MergeVertices(float threshold, std::vector<int>& remapping)
{
    remapping.clear();
    WeldScratch& scratch = Weld();
    scratch.tmp_vertices = vertices;
    vertices.clear();
    if (scratch.tmp_vertices.empty())
        return;
    constexpr float big = std::numeric_limits<float>::max();
    Vec2 lo(big, big);
    Vec2 hi(-big, -big);
    for (const Vec2 v : scratch.tmp_vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    for (auto& bucket : scratch.buckets)
        bucket.clear();
    // The factor keeps the maximum inside the last cell.
    const float sx = (hi.x - lo.x) * 1.01f / float(BucketSizeX);
    // For an extent of 10 a cell is 0.505 high, so the far edge falls at 10 / 0.505 = 19.8, which
    // is cell 19.
    const float sy = (hi.y - lo.y) * 1.01f / float(BucketSizeY);
    for (const Vec2 v : scratch.tmp_vertices) {
        auto& bucket = scratch.buckets[size_t(
            Cell(v.y, lo.y, sy, BucketSizeY) * BucketSizeX + Cell(v.x, lo.x, sx, BucketSizeX))];
        int nearest = -1;
        float nearestDistance = 0;
        for (const int k : bucket) {
            const float d = glm::distance(vertices[size_t(k)], v);
            // Distances are taken to kept points, which do not move as others join them; among
            // equally near ones the one kept later wins.
            if (d <= threshold && (nearest < 0 || d <= nearestDistance)) {
                nearest = k;
                nearestDistance = d;
            }
        }
        if (nearest < 0) {
            nearest = int(vertices.size());
            vertices.push_back(v);
            bucket.push_back(nearest);
        }
        // One entry per old point, in order: A, B and a near copy of A in A's cell give 0, 1, 0.
        remapping.push_back(nearest);
    }
}

void Polygon::MergeNeighbourVerticesWithinThreshold(float threshold)
{
    if (vertices.empty())
        return;
    // Seeding with the last point covers the seam. At threshold 1 the x values 0, 0.6, 1.2, 5 lose
    // 0.6 but keep 1.2, which is measured from 0. A ring lying wholly within the threshold of its
    // last point ends empty.
    Vec2 reference = vertices.back();
    size_t kept = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec2 v = vertices[i];
        if (glm::distance(v, reference) > threshold) {
            // kept does not exceed i, so this write cannot reach points still to be read.
            vertices[kept++] = v;
            reference = v;
        }
    }
    vertices.resize(kept);
}

void Polygon::DropClosingRepeats()
{
    while (vertices.size() > 1 && math::Equal(vertices.back(), vertices.front()))
        vertices.pop_back();
}

void Polygon::SplitAlongLine(Vec2 pointA, Vec2 pointB, Polygon* polySplit)
{
    const Vec2 d = math::Normalized(pointB - pointA);
    const Vec2 n(d.y, -d.x);
    // polySplit must be another ring, because it is emptied before this ring's points are read.
    if (polySplit)
        polySplit->vertices.clear();
    std::vector<Vec2> kept;
    Vec2 prev = vertices.empty() ? Vec2(0) : vertices.back();
    for (const Vec2 cur : vertices) {
        const float sp = Side(n, pointA, prev);
        const float sc = Side(n, pointA, cur);
        if (sp < 0 && sc < 0) {
            kept.push_back(cur);
        } else if (sp < 0) {
            // A point on the line has side 0 and belongs to the right. With sp = -1 and sc = 3 the
            // crossing lies 3/4 of the way from cur back to prev. It goes into both rings so that
            // they share the cut edge.
            const Vec2 x = cur + (prev - cur) * (sc / (sc - sp));
            kept.push_back(x);
            if (polySplit) {
                polySplit->AddVertex(x);
                polySplit->AddVertex(cur);
            }
        } else if (sc < 0) {
            const Vec2 x = prev + (cur - prev) * (sp / (sp - sc));
            kept.push_back(x);
            kept.push_back(cur);
            if (polySplit)
                polySplit->AddVertex(x);
        } else if (polySplit) {
            polySplit->AddVertex(cur);
        }
        prev = cur;
    }
    vertices = std::move(kept);
}

float Polygon::SignedDistance(Vec2 vA0, Vec2 vA1, Vec2 point)
{
    const Vec2 d = math::Normalized(vA1 - vA0);
    return Side(Vec2(d.y, -d.x), vA0, point);
}

bool Polygon::DoLineSegmentsIntersect(Vec2 vA0, Vec2 vA1, Vec2 vB0, Vec2 vB1)
{
    // Two ends strictly on one side of the other line rule a meeting out. A product of 0 passes,
    // so a caller that does not want contact at a shared corner has to skip those edges itself.
    if (SignedDistance(vA0, vA1, vB0) * SignedDistance(vA0, vA1, vB1) > 0)
        return false;
    return SignedDistance(vB0, vB1, vA0) * SignedDistance(vB0, vB1, vA1) <= 0;
}

bool Polygon::CanPointSeePoint(int iA, int iB) const
{
    const int n = GetNumVertices();
    const Vec2 a = vertices[size_t(iA)];
    const Vec2 b = vertices[size_t(iB)];
    for (int s = iA + 1; s <= iB + n - 2; ++s)
        if (DoLineSegmentsIntersect(a, b, vertices[size_t(s % n)], vertices[size_t((s + 1) % n)]))
            return false;
    return true;
}

float Polygon::GetVertexAngle(int idx) const
{
    const int n = GetNumVertices();
    const Vec2 p = vertices[size_t(idx)];
    const Vec2 before = vertices[size_t((idx + n - 1) % n)];
    const Vec2 after = vertices[size_t((idx + 1) % n)];
    // A straight corner gives 180 - 180 = 0 and a right angle -90; the direction of the turn does
    // not show.
    return math::Angle(before - p, after - p) - 180.0f;
}

namespace {

// One pass of the quick test: whether any edge of poly crosses the convex ring; else whether poly lies
// wholly inside it and how often poly's edges cross the vertical ray up from the convex ring's last point.
struct QuickTest {
    bool crossed = false;
    bool inside = true;
    int rayCrossings = 0;
};

QuickTest RunQuickTest(const IndexedPolygon& poly, const Polygon& convex)
{
    QuickTest result;
    const int m = convex.GetNumVertices();
    const Vec2 q = convex.vertices.back();
    Vec2 prev = poly.Point(poly.GetNumIndices() - 1);
    for (int k = 0; k < poly.GetNumIndices(); ++k) {
        const Vec2 cur = poly.Point(k);
        Vec2 cPrev = convex.vertices.back();
        for (int c = 0; c < m; ++c) {
            const Vec2 cCur = convex.vertices[size_t(c)];
            // The first contact ends the pass with inside and rayCrossings incomplete, so they
            // mean something only when crossed is false.
            if (Polygon::DoLineSegmentsIntersect(cPrev, cCur, prev, cur)) {
                result.crossed = true;
                return result;
            }
            if (Polygon::SignedDistance(cPrev, cCur, cur) < 0)
                result.inside = false;
            cPrev = cCur;
        }
        const float dx = cur.x - prev.x;
        // The half-open comparison counts a corner exactly at q.x once where the outline passes
        // through and zero or two times where it turns back, which keeps the parity right.
        if ((cur.x < q.x) != (prev.x < q.x) && dx != 0 && prev.y + (cur.y - prev.y) * (q.x - prev.x) / dx > q.y)
            ++result.rayCrossings;
        prev = cur;
    }
    return result;
}

} // namespace

// poly must not be an element of resulting_poly_list, which is emptied before poly is read for the
// result, and convex_poly must hold a point.
void Polygon::ClipPolygonByConvexPolygon(
    IndexedPolygon& poly, const Polygon& convex_poly, std::vector<IndexedPolygon>& resulting_poly_list)
{
    // Rings of up to 10 points always take the cutting path.
    if (poly.GetNumIndices() > 10) {
        const QuickTest quick = RunQuickTest(poly, convex_poly);
        if (!quick.crossed) {
            resulting_poly_list.clear();
            if (quick.inside) {
                // Without contact one point decides: an odd count puts the convex ring's last
                // point, and with it the whole convex ring, inside poly. An even count means the
                // two lie apart, and the result stays empty.
                resulting_poly_list.push_back(poly);
            } else if (quick.rayCrossings % 2 == 1) {
                IndexedPolygon around;
                around.poly = poly.poly;
                for (const Vec2 v : convex_poly.vertices) {
                    // Taken before the append, so it is the index the new point is about to get.
                    around.indices.push_back(int32_t(poly.poly->vertices.size()));
                    poly.poly->AddVertex(v);
                }
                resulting_poly_list.push_back(std::move(around));
            }
            return;
        }
    }
    std::vector<IndexedPolygon> poly_list_to_clip;
    std::vector<IndexedPolygon> poly_list_dummy;
    resulting_poly_list.clear();
    const int m = convex_poly.GetNumVertices();
    Vec2 cPrev = convex_poly.vertices.back();
    for (int c = 0; c < m; ++c) {
        const Vec2 cCur = convex_poly.vertices[size_t(c)];
        resulting_poly_list.clear();
        if (c == 0) {
            // The left list receives the side right of the edge, the inside of a clockwise convex
            // ring. This first cut runs on poly itself, so the caller's ring gains the crossing
            // points.
            poly.SplitAlongLine(cPrev, cCur, resulting_poly_list, poly_list_dummy, false);
        } else {
            // A concave ring can fall into several pieces, so later edges cut the survivors one by
            // one and drop what lies outside.
            for (IndexedPolygon& ring : poly_list_to_clip) {
                poly_list_dummy.clear();
                ring.SplitAlongLine(cPrev, cCur, resulting_poly_list, poly_list_dummy, false);
            }
        }
        poly_list_to_clip.clear();
        // Copied because the next round empties the result list; after the last edge that list is
        // the answer.
        if (c + 1 < m)
            poly_list_to_clip = resulting_poly_list;
        cPrev = cCur;
    }
}

// References obtained from Weld end here; the next weld builds new scratch.
void Polygon::Reset() { WeldSlot().reset(); }

} // namespace game
