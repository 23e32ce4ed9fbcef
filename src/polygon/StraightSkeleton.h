#pragma once

#include "polygon/IndexedPolygon.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace game {

// A band of a given width along a ring, on the left of each edge (outside a clockwise ring). Where edges
// vanish before the full width the band follows the straight skeleton's edge events; split events are
// not handled. The mesh library copies the band into an editable mesh.
class StraightSkeleton {
public:
    struct BandVertex {
        engine::Vec3 pos {0, 0, 0};
        engine::Vec2 texuv {0, 0};
        engine::Rgba color {1, 1, 1, 1};
    };

    struct BandMesh {
        std::vector<BandVertex> vertices;
        std::vector<std::array<int32_t, 3>> triangles;
    };

    // Appends the band to mesh: the ring as its inner border (v 0), skeleton points in red (v = distance /
    // width), the front at width as its outer border (v 1). adjust_for_3d builds it with longitudes
    // compressed by the cosine of the latitude. The ring needs three points.
    static void CreatePolygonOutlineMesh(const Polygon& polygon, BandMesh& mesh, float width, float u_factor,
        bool seamless_u, bool adjust_for_3d);
    // Unfinished: leaves the points (0,0), (1,1), (3,0) in polygon; none for amount 0, else no pieces.
    static std::optional<std::vector<IndexedPolygon>> CreateStraightSkeleton(Polygon& polygon, float amount);
    static float PerpDot(engine::Vec2 v0, engine::Vec2 v1) { return v0.x * v1.y - v0.y * v1.x; }
};

} // namespace game
