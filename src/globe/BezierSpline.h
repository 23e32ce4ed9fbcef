#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace game {

enum class BezierControlPointMode { Free = 0, Aligned = 1, Mirrored = 2 };

// A path of cubic Bezier curves joined end to end in the node's local space: joints at every third
// control point, the handles around a joint kept free, aligned or mirrored by the joint's mode. A spline
// whose last curve was removed keeps one point: its queries give that point and a length of 0.
class BezierSpline : public engine::Component {
public:
    BezierSpline() { Reset(); }

    bool Loop() const { return loop; }
    void SetLoop(bool value);
    int ControlPointCount() const { return int(points.size()); }
    int CurveCount() const { return points.empty() ? 0 : int(points.size() - 1) / 3; }
    // World units; computed while the cache is 0.
    float pathLength();

    void Reset();
    void AddCurve();
    void RemoveCurve();

    engine::Vec3 GetControlPoint(int index) const { return points[size_t(index)]; }
    void SetControlPoint(int index, engine::Vec3 point);
    BezierControlPointMode GetControlPointMode(int index) const { return modes[size_t((index + 1) / 3)]; }
    void SetControlPointMode(int index, BezierControlPointMode mode);

    // t runs 0..1 over all curves; world space. With useSampled the sample tables answer once filled.
    engine::Vec3 GetPoint(float t, bool useSampled = false, bool interpolate = false) const;
    engine::Vec3 GetVelocity(float t) const;
    engine::Vec3 GetDirection(float t, bool useSampled = false) const;

    void RefreshLength();
    float GetLengthFromPointToPoint(float a, float b) const;
    // The parameter of the path point nearest pos, searched from startsearchpoint on.
    float GetPointAtPosition(engine::Vec3 pos, float startsearchpoint) const;
    // Entries at t = i / n for n = length / sampleFreq; a spacing of 0 or less leaves no samples.
    void SamplePoints(float sampleFreq);
    void RelaxSplineToEvenLengthPointDistances();

    std::vector<engine::Vec3> points;
    std::vector<BezierControlPointMode> modes;
    bool loop = false;
    std::vector<engine::Vec3> samplePoints;
    std::vector<engine::Vec3> sampleDirections;
    float _pathLength = 0;

private:
    struct CurveAt {
        size_t first = 0; // index of the curve's first control point
        float t = 0;
    };

    CurveAt Locate(float t) const;
    engine::Vec3 LocalPoint(float t) const;
    static engine::Vec3 BlendSamples(const std::vector<engine::Vec3>& samples, float t);
    void EnforceMode(int index);
};

} // namespace game
