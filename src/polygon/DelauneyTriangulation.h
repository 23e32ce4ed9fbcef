#pragma once

#include "polygon/IndexedPolygon.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace game {

// Triangles over a pool of points, improved by edge flips (Lawson). Fans convex pieces, or takes a
// mesh's triangles through the mesh library's bridge; the flips never touch the pool.
class DelauneyTriangulation {
public:
    struct Triangle {
        int32_t idx0 = 0;
        int32_t idx1 = 0;
        int32_t idx2 = 0;
        // Edge indices of idx0-idx1, idx1-idx2, idx2-idx0; -1 when unset.
        int32_t e01 = -1;
        int32_t e12 = -1;
        int32_t e20 = -1;
    };

    struct Edge {
        // In the corner order of tri0.
        int32_t idx0 = 0;
        int32_t idx1 = 0;
        // Triangle indices; tri1 is -1 on a border edge.
        int32_t tri0 = -1;
        int32_t tri1 = -1;
        // The corner opposite the edge in tri0 and in tri1.
        int32_t tri0_idx2 = 0;
        int32_t tri1_idx2 = 0;
    };

    void Clear();
    // Fans every piece from its first entry; pieces on another pool than the first are skipped.
    bool SetFrom(const std::vector<IndexedPolygon>& lp);
    // SetFrom, then the flip loop with the angle test.
    bool DelauneyTriangulateByFlipping(const std::vector<IndexedPolygon>& lp);
    // Flip loops over the current triangles; each returns its flip count.
    int DelauneyTriangulateByFlipping();
    int DelauneyTriangulateByFlipping_Compensate();
    int FixInvalidEdgesByFlipping();

    bool RefreshEdges();
    // The edge's index, or -1 when two triangles hold it already.
    int AddEdge(int idx0, int idx1, int idx2, int tri);
    // The first edge joining the two pool indices in either order, -1 for none.
    int FindEdge(int idx0, int idx1) const;
    // Replaces the edge by the other diagonal of its two triangles, orientation kept.
    void FlipEdge(int e);

    bool IsEdgeDelauney(int e, bool compensate) const;
    bool IsEdgeDelauney_Fast(int e, bool compensate) const;
    static double GetDeterminant(engine::Vec2 A, engine::Vec2 B, engine::Vec2 C, engine::Vec2 D);
    static float GetAngleBetweenVectors(engine::Vec2 A, engine::Vec2 B) { return engine::math::Angle(A, B); }
    // False where the two triangles fold over each other and the other diagonal separates the edge's ends.
    bool IsEdgeValid(int e) const;

    // The first triangle strictly containing the point (z ignored), -1 for none.
    int FindTriangle(engine::Vec3 point) const;
    bool DoesTriangleContain(const Triangle& tri, engine::Vec3 point) const;
    // Empties loop and lists the first border edge, if any.
    void FindEdgeLoop(std::vector<int>& loop) const;

    std::shared_ptr<Polygon> poly;
    std::vector<Triangle> triangles;
    std::vector<Edge> edges;

private:
    struct Quad {
        engine::Vec2 a, b, c, d;
    };
    // A, B, C and D of an inner edge, y stretched by the mean latitude when compensating.
    Quad QuadOf(const Edge& edge, bool compensate) const;
    bool HasAllEdges(int tri) const;
    // An inner edge whose triangles both hold consistent edge references; others are left as border edges.
    bool IsFlippable(int e) const;
    static uint64_t Key(int idx0, int idx1);
    void Unlist(int idx0, int idx1, int e);
    void List(int idx0, int idx1, int e);
    template <class Test>
    int FlipLoop(Test passes, int limit, bool report);

    // Edges by their two ends, each list in edge order, so the first is what a linear search finds.
    std::unordered_map<uint64_t, std::vector<int32_t>> edgeIndex;
};

} // namespace game
