#pragma once

#include "engine/base/Math.h"

#include <cstdint>
#include <vector>

namespace engine {
class Mesh;
class Texture;
} // namespace engine

namespace game {

class SimpleMesh;

// The low-poly mosaic over a question picture: an incremental Delaunay triangulation of the picture
// rectangle (points in whole pixels, x the column, y the row from the bottom), written as unshared,
// flat-coloured triangles. Its lists are static: one triangulation exists at a time.
class DelaunayPicture {
public:
    struct Edge {
        int32_t idx0 = 0;
        int32_t idx1 = 0;

        // The same two points, in either order.
        struct equal_to {
            bool operator()(const Edge& a, const Edge& b) const;
        };
    };

    struct Triangle {
        int32_t idx0 = 0;
        int32_t idx1 = 0;
        int32_t idx2 = 0;
        Edge e0;
        Edge e1;
        Edge e2;
        engine::Vec2 circle_center {0, 0};
        float circle_sqr_radius = 0;

        // Reads the corners from points.
        Triangle(int32_t a, int32_t b, int32_t c);
    };

    static inline std::vector<engine::Vec2> points;
    static inline std::vector<Triangle> triangles;

    int32_t width = 0;
    int32_t height = 0;

    // The four corners and two triangles split along the diagonal from (0, 0); a picture narrower or
    // lower than two pixels has no area and gets no triangles (logged).
    DelaunayPicture(int width, int height);

    // A point outside the rectangle is refused (logged); a fraction is rounded to the whole pixel.
    void InsertPoint(engine::Vec2 point);
    void InsertPoints(const std::vector<engine::Vec2>& new_points);

    // Three vertices of its own per triangle, coloured by the picture's pixel at the triangle's centre
    // (or that colour's grey), alpha k / N for triangle k of N.
    void CreateMesh(engine::Mesh& mesh, const engine::Texture& tex, bool greyscale) const;
    void CreateSimpleMesh(SimpleMesh& mesh, const engine::Texture& tex) const;

    // The pixels whose 3 x 3 neighbourhood is brighter than threshold, in row order, thinned at random
    // to max_points.
    static std::vector<engine::Vec2> FindEdgePoints(const engine::Texture& tex, float threshold, int max_points);
    static bool are_points_equal(int a, int b);

    // Twice the signed area of (a, b, c), exact for whole pixels: positive when counter-clockwise.
    static int64_t Orientation(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c);
    // Exact for whole pixels: positive when d lies strictly inside the circle through the
    // counter-clockwise a, b, c (1), on it (0) or outside (-1).
    static int InCircle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d);

    static void Reset();

private:
    static bool HoldsStrictly(const Triangle& t, engine::Vec2 p);
};

} // namespace game
