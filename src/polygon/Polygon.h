#pragma once

#include "engine/base/Math.h"

#include <vector>

namespace game {

class IndexedPolygon;

// A ring of 2D points (x = longitude, y = latitude for map data), closing implicitly from the last
// point back to the first. The kit expects the interior on the right of each edge with y up.
// Welding shares static scratch: one operation at a time, main thread only.
class Polygon {
public:
    struct Rect {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
    };

    void CopyTo(Polygon& poly) const { poly.vertices = vertices; }
    void AddVertex(engine::Vec2 point) { vertices.push_back(point); }
    void InsertVertex(int index, engine::Vec2 point);
    int GetNumVertices() const { return int(vertices.size()); }
    engine::Vec2 GetVertex(int i) const { return vertices[size_t(i)]; }
    // First index whose point equals v by the kit's tolerance, -1 for none.
    int FindVertex(engine::Vec2 v) const;
    // (min x, min y, width, height); the ring must hold a point.
    Rect FindBoundingRect() const;

    // Keeps idx0..idx1, or 0..idx1 followed by idx0..n-1 when the run wraps.
    void SplitBetweenVertices(int idx0, int idx1);
    // Welds points within threshold of a kept point of the same grid cell; remapping[old] = new.
    void MergeVertices(float threshold, std::vector<int>& remapping);
    // Drops points within threshold of the previous kept point, the ring's end included.
    void MergeNeighbourVerticesWithinThreshold(float threshold);
    // Drops trailing points equal to the first, so no edge closes the ring with zero length.
    void DropClosingRepeats();
    // This ring keeps the side left of A->B (y up); polySplit, when given, receives the right side.
    void SplitAlongLine(engine::Vec2 pointA, engine::Vec2 pointB, Polygon* polySplit);

    // Distance of point from the line vA0->vA1, positive on its right (y up); 0 for a degenerate line.
    static float SignedDistance(engine::Vec2 vA0, engine::Vec2 vA1, engine::Vec2 point);
    // Touching and collinear segments count as intersecting.
    static bool DoLineSegmentsIntersect(engine::Vec2 vA0, engine::Vec2 vA1, engine::Vec2 vB0, engine::Vec2 vB1);
    bool CanPointSeePoint(int iA, int iB) const;
    // Corner angle in degrees minus 180: -180..0.
    float GetVertexAngle(int idx) const;

    // The pieces of poly inside convex_poly (clockwise with y up), all on poly's pool.
    static void ClipPolygonByConvexPolygon(
        IndexedPolygon& poly, const Polygon& convex_poly, std::vector<IndexedPolygon>& resulting_poly_list);

    // Frees the welding scratch.
    static void Reset();

    std::vector<engine::Vec2> vertices;
};

} // namespace game
