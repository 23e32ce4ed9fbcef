/*
 * Evaluates one cubic curve and its first derivative from four control points, holding t to 0..1
 * so that a parameter past either end gives the end's value.
 */
#include "globe/Bezier.h"

#include <algorithm>

namespace game {

engine::Vec3 Bezier::GetPoint(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

engine::Vec3 Bezier::GetFirstDerivative(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

} // namespace game
