#pragma once

#include "polygon/Polygon.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

// A ring of indices into a pool of points shared by every piece cut from one ring. Pieces append
// cut points to the pool and never remove any; positions below are places in indices.
class IndexedPolygon {
public:
    IndexedPolygon() = default;
    explicit IndexedPolygon(std::shared_ptr<Polygon> polyCopy) { CreateFromPolygon(std::move(polyCopy)); }

    // Shares polyCopy as the pool (no copy) and rings all of its points in order.
    void CreateFromPolygon(std::shared_ptr<Polygon> polyCopy);
    void GetVertices(std::vector<engine::Vec2>& vertices) const;
    // The ring's points on a private pool.
    Polygon ToPolygon() const;
    int GetNumIndices() const { return int(indices.size()); }
    // The point at a ring position.
    engine::Vec2 Point(int idx) const { return poly->vertices[size_t(indices[size_t(idx)])]; }
    // First position holding pool index index, -1 for none.
    int FindIndexIdx(int index) const;

    // Positive at a right turn (a convex corner of a clockwise ring), 0 straight or reversing; not normalised.
    float GetVertexConvexity(int idx) const;
    // True for a positive shoelace sum: a ring running counter-clockwise with y up.
    bool IsClockwise() const;
    // Tests the segment against the edges not touching either end; not whether it runs inside.
    bool CanPointSeePoint(int iA, int iB) const;
    static bool DoLineSegmentsIntersect(engine::Vec2 vA0, engine::Vec2 vA1, engine::Vec2 vB0, engine::Vec2 vB1)
    {
        return Polygon::DoLineSegmentsIntersect(vA0, vA1, vB0, vB1);
    }

    // Drops repeated points and corners whose |convexity| is at most the threshold (-1: repeats only).
    void RemoveProblemVertices(float parallel_threshold);
    // polyRightHandSide gets the run from idxA forward to idxB, this ring keeps idxB forward to idxA.
    void SplitAlongEdge(int idxB, int idxA, IndexedPolygon& polyRightHandSide);
    // Appends a copy of this ring and splits every piece of polyList until each is convex.
    int ConvexDecomposition(std::vector<IndexedPolygon>& polyList) const;
    static int StepNextConvexDecomposition(std::vector<IndexedPolygon>& polyList, int firstNonConvexPolygon);

    // Cuts by the line through A and B: pieces right of A->B (y up) go to polyListLeft, the others to
    // polyListRight. Crossing points are added to the pool and to this ring.
    void SplitAlongLine(engine::Vec2 pointA, engine::Vec2 pointB, std::vector<IndexedPolygon>& polyListLeft,
        std::vector<IndexedPolygon>& polyListRight, bool reverse);

    std::shared_ptr<Polygon> poly;
    std::vector<int32_t> indices;
};

} // namespace game
