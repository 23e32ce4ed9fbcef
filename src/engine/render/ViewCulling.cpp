#include "engine/render/ViewCulling.h"

#include "engine/render/Camera.h"

#include <cmath>

namespace engine {

ViewCulling::ViewCulling(const Camera& camera, bool withOccluder) : eye(camera.GetNode().Position()), mask(camera.CullingMask())
{
    // The planes read off the rows of the clip matrix: inside is -w <= x, y, z <= w.
    const Mat4 m = camera.ProjectionMatrix() * camera.ViewMatrix();
    const auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 w = row(3);
    for (int axisIndex = 0; axisIndex < 3; ++axisIndex) {
        planes[size_t(2 * axisIndex)] = w + row(axisIndex);
        planes[size_t(2 * axisIndex + 1)] = w - row(axisIndex);
    }
    const float radius = camera.OccluderRadius();
    const Vec3 toCentre = camera.OccluderCenter() - eye;
    const float distance = glm::length(toCentre);
    // From inside the sphere, or with parallel sight lines, there is no horizon to hide behind.
    if (!withOccluder || radius <= 0 || distance <= radius || camera.Orthographic())
        return;
    occludes = true;
    axis = toCentre / distance;
    sinCone = radius / distance;
    cosCone = std::sqrt(1 - sinCone * sinCone);
    horizon = (distance * distance - radius * radius) / distance;
}

bool ViewCulling::InFrustum(const Bounds& box) const
{
    for (const Vec4& plane : planes) {
        const Vec3 n(plane);
        const float reach = glm::dot(glm::abs(n), box.extents);
        if (glm::dot(n, box.center) + plane.w + reach < 0)
            return false;
    }
    return true;
}

bool ViewCulling::BehindOccluder(const Bounds& box) const
{
    if (!occludes)
        return false;
    const float r = glm::length(box.extents);
    const Vec3 offset = box.center - eye;
    const float along = glm::dot(offset, axis);
    if (along - r < horizon)
        return false;
    const float across = glm::length(offset - along * axis);
    // The distance inside the cone's surface, measured square to it.
    return along * sinCone - across * cosCone >= r;
}

} // namespace engine
