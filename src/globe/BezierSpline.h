#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class FieldReader;
}

namespace game {

// A path of cubic Bezier curves joined end to end through control points in the node's local space:
// joint, handle, handle, joint, ... A joint's mode keeps its two handles free, aligned or mirrored.
class BezierSpline : public engine::Component {
public:
    enum class BezierControlPointMode { Free, Aligned, Mirrored };

    std::vector<engine::Vec3> points;
    // One per joint; control point i has mode (i + 1) / 3.
    std::vector<BezierControlPointMode> modes;
    // The last joint equals the first.
    bool loop = false;
    // World space, filled by SamplePoints.
    std::vector<engine::Vec3> samplePoints;
    std::vector<engine::Vec3> sampleDirections;

    BezierSpline() { Reset(); }

    int CurveCount() const { return (int(points.size()) - 1) / 3; }
    // Computed on first use and kept; edits do not renew it, RefreshLength does.
    float pathLength();

    // One curve through (1, 0, 0) .. (4, 0, 0), both joints free; loop and the cached length stay.
    void Reset();
    // Three control points one unit apart along x after the last, with the last joint's mode.
    void AddCurve();

    // t runs 0..1 over all curves; world space.
    engine::Vec3 GetPoint(float t, bool useSampled = false, bool interpolate = false) const;
    engine::Vec3 GetVelocity(float t) const;
    engine::Vec3 GetDirection(float t, bool useSampled = false) const;
    void RefreshLength();
    // pathLength / sampleFreq samples (truncated) at t = i / n; t = 1 itself is never sampled.
    void SamplePoints(float sampleFreq);

    // "loop": bool, "points": [x, y, z, x, y, z, ...].
    void ReadFields(engine::FieldReader& fields) override;

private:
    // The curve that t falls in and the parameter on it.
    int CurveAt(float t, float& u) const;
    engine::Vec3 LocalPoint(int curve, float u) const;
    void EnforceMode(int index);

    float cachedLength = 0;
};

} // namespace game
