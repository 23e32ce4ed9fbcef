#pragma once

#include "engine/base/Math.h"

namespace game {

// One cubic Bezier curve in Bernstein form; t is clamped to 0..1.
class Bezier {
public:
    static engine::Vec3 GetPoint(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t);
    static engine::Vec3 GetFirstDerivative(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t);
};

} // namespace game
