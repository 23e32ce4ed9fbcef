#include "globe/BezierSpline.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace game {

using engine::Vec3;
using Mode = BezierSpline::BezierControlPointMode;

namespace {

constexpr float LengthStep = 0.001f;

Vec3 Bezier(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t)
{
    const float s = 1 - t;
    return s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
}

Vec3 BezierDerivative(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t)
{
    const float s = 1 - t;
    return 3 * s * s * (p1 - p0) + 6 * s * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

// Blends neighbouring samples; the index wraps, so t at 1 reads the first samples again.
Vec3 Sampled(const std::vector<Vec3>& samples, float t)
{
    const int n = int(samples.size());
    const int i = int(float(n) * t);
    if (i == n - 1)
        return samples[size_t(i)];
    const float f = std::clamp((t - float(i) / float(n)) * float(n), 0.0f, 1.0f);
    return glm::mix(samples[size_t(i % n)], samples[size_t((i + 1) % n)], f);
}

} // namespace

float BezierSpline::pathLength()
{
    if (cachedLength == 0)
        RefreshLength();
    return cachedLength;
}

void BezierSpline::Reset()
{
    points = {Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0), Vec3(4, 0, 0)};
    modes = {Mode::Free, Mode::Free};
}

void BezierSpline::AddCurve()
{
    const Vec3 last = points.back();
    points.insert(points.end(), {last + Vec3(1, 0, 0), last + Vec3(2, 0, 0), last + Vec3(3, 0, 0)});
    modes.push_back(modes.back());
    EnforceMode(int(points.size()) - 4);
    if (loop) {
        points.back() = points.front();
        modes.back() = modes.front();
        EnforceMode(0);
    }
}

int BezierSpline::CurveAt(float t, float& u) const
{
    if (t >= 1) {
        u = 1;
        return CurveCount() - 1;
    }
    const float scaled = std::clamp(t, 0.0f, 1.0f) * float(CurveCount());
    const int curve = int(scaled);
    u = scaled - float(curve);
    return curve;
}

Vec3 BezierSpline::LocalPoint(int curve, float u) const
{
    const size_t i = size_t(curve) * 3;
    return Bezier(points[i], points[i + 1], points[i + 2], points[i + 3], u);
}

Vec3 BezierSpline::GetPoint(float t, bool useSampled, bool) const
{
    if (useSampled && !samplePoints.empty())
        return Sampled(samplePoints, t);
    float u = 0;
    const int curve = CurveAt(t, u);
    return GetNode().TransformPoint(LocalPoint(curve, u));
}

Vec3 BezierSpline::GetVelocity(float t) const
{
    float u = 0;
    const size_t i = size_t(CurveAt(t, u)) * 3;
    const Vec3 d = BezierDerivative(points[i], points[i + 1], points[i + 2], points[i + 3], u);
    return GetNode().TransformPoint(d) - GetNode().Position();
}

Vec3 BezierSpline::GetDirection(float t, bool useSampled) const
{
    if (useSampled && !sampleDirections.empty())
        return Sampled(sampleDirections, t);
    return engine::math::Normalized(GetVelocity(t));
}

void BezierSpline::RefreshLength()
{
    cachedLength = 0;
    Vec3 previous = GetPoint(0);
    for (int step = 1;; ++step) {
        const float t = std::min(float(step) * LengthStep, 1.0f);
        const Vec3 p = GetPoint(t);
        cachedLength += glm::distance(previous, p);
        previous = p;
        if (t >= 1)
            break;
    }
}

void BezierSpline::SamplePoints(float sampleFreq)
{
    const int n = sampleFreq > 0 ? int(pathLength() / sampleFreq) : 0;
    samplePoints.resize(size_t(n));
    sampleDirections.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n);
        samplePoints[size_t(i)] = GetPoint(t);
        sampleDirections[size_t(i)] = GetDirection(t);
    }
}

void BezierSpline::EnforceMode(int index)
{
    const int m = (index + 1) / 3;
    const Mode mode = modes[size_t(m)];
    const int count = int(points.size());
    if (mode == Mode::Free || (!loop && (m == 0 || m == int(modes.size()) - 1)))
        return;
    const int joint = m * 3;
    int fixed = 0, adjusted = 0;
    if (index <= joint) {
        fixed = joint - 1 < 0 ? count - 2 : joint - 1;
        adjusted = joint + 1 >= count ? 1 : joint + 1;
    } else {
        fixed = joint + 1 >= count ? 1 : joint + 1;
        adjusted = joint - 1 < 0 ? count - 2 : joint - 1;
    }
    const Vec3 middle = points[size_t(joint)];
    Vec3 tangent = middle - points[size_t(fixed)];
    if (mode == Mode::Aligned)
        tangent = engine::math::Normalized(tangent) * glm::distance(middle, points[size_t(adjusted)]);
    points[size_t(adjusted)] = middle + tangent;
}

void BezierSpline::ReadFields(engine::FieldReader& fields)
{
    fields.Read("loop", loop);
    std::vector<float> coordinates;
    if (!fields.Read("points", coordinates))
        return;
    if (coordinates.size() < 3 || coordinates.size() % 3 != 0) {
        fields.Report("points", "needs x, y and z for every control point");
        return;
    }
    points.clear();
    for (size_t i = 0; i + 2 < coordinates.size(); i += 3)
        points.emplace_back(coordinates[i], coordinates[i + 1], coordinates[i + 2]);
    modes.assign(size_t(CurveCount() + 1), Mode::Free);
}

} // namespace game
