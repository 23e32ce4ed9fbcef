#pragma once

#include "engine/base/Bounds.h"

#include <array>
#include <cstdint>

namespace engine {

class Camera;

// What one camera can see, taken once per render: the six planes of its view and, when it has one,
// the horizon of its occluding sphere. A box is seen unless it lies wholly outside a plane or wholly
// in the sphere's shadow: beyond the horizon's plane and inside the cone of lines from the eye that
// touch the sphere.
class ViewCulling {
public:
    // Without the occluder, only the frustum's planes cull.
    explicit ViewCulling(const Camera& camera, bool withOccluder = true);

    uint32_t CullingMask() const { return mask; }
    bool InFrustum(const Bounds& box) const;
    // True only when every point of the sphere round the box is hidden behind the occluder.
    bool BehindOccluder(const Bounds& box) const;
    bool Sees(const Bounds& box) const { return InFrustum(box) && !BehindOccluder(box); }

private:
    std::array<Vec4, 6> planes {};
    Vec3 eye {0, 0, 0};
    // Unit vector from the eye towards the occluder's centre.
    Vec3 axis {0, 0, 1};
    float sinCone = 0;
    float cosCone = 1;
    // Distance along the axis from the eye to the plane of the horizon circle.
    float horizon = 0;
    uint32_t mask = 0;
    bool occludes = false;
};

} // namespace engine
