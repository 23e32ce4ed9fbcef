#pragma once

#include "engine/base/Ray.h"

#include <algorithm>
#include <optional>

namespace engine {

// An axis-aligned box as centre and half-size.
struct Bounds {
    Vec3 center {0, 0, 0};
    Vec3 extents {0, 0, 0};

    Bounds() = default;
    Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    // The box round this one carried through a transform: the centre moves with it, the half-size is
    // spread by the absolute rotation and scale.
    Bounds Transformed(const Mat4& toWorld) const
    {
        Vec3 spread(0);
        for (int axis = 0; axis < 3; ++axis)
            spread += glm::abs(Vec3(toWorld[axis])) * extents[axis];
        return Bounds(Vec3(toWorld * Vec4(center, 1)), spread * 2.0f);
    }
    void Encapsulate(Vec3 p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    void Encapsulate(const Bounds& b)
    {
        Encapsulate(b.Min());
        Encapsulate(b.Max());
    }
    bool Contains(Vec3 p) const
    {
        const Vec3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    bool Intersects(const Bounds& b) const
    {
        const Vec3 lo = Min(), hi = Max(), blo = b.Min(), bhi = b.Max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
    }
    // The entry distance along the ray (0 when it starts inside); empty when it misses.
    std::optional<float> IntersectRay(const Ray& ray) const
    {
        float tmin = 0, tmax = 1e30f;
        const Vec3 lo = Min(), hi = Max();
        for (int axis = 0; axis < 3; ++axis) {
            const float o = ray.origin[axis], d = ray.direction[axis];
            if (std::abs(d) < 1e-12f) {
                if (o < lo[axis] || o > hi[axis])
                    return std::nullopt;
                continue;
            }
            float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
            if (t1 > t2)
                std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax)
                return std::nullopt;
        }
        return tmin;
    }
};

} // namespace engine
