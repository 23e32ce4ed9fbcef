/*
 * Edits and evaluates a chain of cubic curves that share their joints. Each edit ends by letting
 * the joint's mode correct the opposite handle, and a looped spline also keeps its first and last
 * points and modes equal. Queries map t over the whole path to one curve, evaluate it in local
 * space and carry the result through the node into world space. Length, nearest point and samples
 * come from stepping through those queries, and the sample tables and cached length keep their
 * values until they are computed again.
 */
#include "globe/BezierSpline.h"

#include "globe/Bezier.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace game {

namespace {

constexpr float LengthStep = 0.001f;
constexpr float PartLengthStep = 0.0003f;
constexpr float SearchStep = 0.0001f;
constexpr float NoDistance = 99999;
constexpr int RelaxPasses = 10;
// Handles of about a third of the distance between joints give a nearly even speed along a nearly
// straight curve.
constexpr float HandleShare = 0.34f;

// A parameter that is not a number would pick a curve nowhere in the list.
float Finite(float t) { return std::isfinite(t) ? t : 0.0f; }

std::string Text(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

// Setting point 0 to its own position moves nothing, but it copies that point onto the last one
// and applies the shared mode across the seam.
void BezierSpline::SetLoop(bool value)
{
    loop = value;
    if (!value || modes.empty())
        return;
    modes.back() = modes.front();
    SetControlPoint(0, points[0]);
}

float BezierSpline::pathLength()
{
    // Zero marks the length as not yet measured. Edits to the points leave the cache alone, so
    // RefreshLength must be called to see their effect.
    if (_pathLength == 0)
        RefreshLength();
    return _pathLength;
}

void BezierSpline::Reset()
{
    points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}

void BezierSpline::AddCurve()
{
    const engine::Vec3 last = points.back();
    for (float step = 1; step <= 3; ++step)
        points.push_back(last + engine::Vec3(step, 0, 0));
    modes.push_back(modes.back());
    // With 4 points grown to 7 this is index 3, the old end. It has just become an inner joint, so
    // its mode now shapes the new curve's first handle.
    EnforceMode(int(points.size()) - 4);
    if (loop) {
        points.back() = points.front();
        modes.back() = modes.front();
        EnforceMode(0);
    }
}

void BezierSpline::RemoveCurve()
{
    if (points.size() < 4)
        return;
    points.resize(points.size() - 3);
    modes.pop_back();
    if (loop) {
        points.back() = points.front();
        modes.back() = modes.front();
        EnforceMode(0);
    }
}

void BezierSpline::SetControlPoint(int index, engine::Vec3 point)
{
    if (index < 0 || size_t(index) >= points.size()) {
        engine::Log::Warning("BezierSpline: no control point " + std::to_string(index));
        return;
    }
    const int last = int(points.size()) - 1;
    // Moving a joint carries its handles along by the same offset, so the shape around it is kept.
    // In a loop the first and last points are one joint, whose handles are points 1 and last - 1.
    if (index % 3 == 0 && last >= 3) {
        const engine::Vec3 delta = point - points[size_t(index)];
        auto move = [&](int i) { points[size_t(i)] += delta; };
        if (loop && index == 0) {
            move(1);
            move(last - 1);
            points[size_t(last)] = point;
        } else if (loop && index == last) {
            points[0] = point;
            move(1);
            move(index - 1);
        } else {
            if (index > 0)
                move(index - 1);
            if (index < last)
                move(index + 1);
        }
    }
    points[size_t(index)] = point;
    EnforceMode(index);
}

void BezierSpline::SetControlPointMode(int index, BezierControlPointMode mode)
{
    // A joint shares its mode with the handles beside it: indices 2, 3 and 4 all give mode 1. The
    // division also turns -1 into 0, hence the separate test for a negative index.
    const size_t m = size_t((index + 1) / 3);
    if (index < 0 || m >= modes.size()) {
        engine::Log::Warning("BezierSpline: no control point " + std::to_string(index));
        return;
    }
    modes[m] = mode;
    if (loop && m == 0)
        modes.back() = mode;
    else if (loop && m == modes.size() - 1)
        modes.front() = mode;
    EnforceMode(index);
}

void BezierSpline::EnforceMode(int index)
{
    const int m = (index + 1) / 3;
    const int count = int(points.size());
    if (count < 4 || m >= int(modes.size()))
        return;
    const BezierControlPointMode mode = modes[size_t(m)];
    // The end joints of an open spline have a handle on one side, so there is nothing to line up.
    if (mode == BezierControlPointMode::Free || (!loop && (m == 0 || m == int(modes.size()) - 1)))
        return;
    const int joint = m * 3;
    // At the seam of a loop the neighbours wrap past the duplicated end point: with 7 points,
    // joint 0 has point 5 before it and joint 6 has point 1 after it.
    auto before = [&] { return joint - 1 < 0 ? count - 2 : joint - 1; };
    auto after = [&] { return joint + 1 >= count ? 1 : joint + 1; };
    // The handle on the side of the edited index stays and the opposite one is moved. Editing the
    // joint itself keeps the handle before it.
    const int staying = index <= joint ? before() : after();
    const int adjusted = index <= joint ? after() : before();
    const engine::Vec3 middle = points[size_t(joint)];
    engine::Vec3 tangent = middle - points[size_t(staying)];
    // Aligned takes over the direction but keeps the moved handle's own length; Mirrored takes
    // over both.
    if (mode == BezierControlPointMode::Aligned)
        tangent = engine::math::Normalized(tangent) * engine::math::Distance(middle, points[size_t(adjusted)]);
    points[size_t(adjusted)] = middle + tangent;
}

BezierSpline::CurveAt BezierSpline::Locate(float t) const
{
    t = Finite(t);
    if (t >= 1)
        return {points.size() - 4, 1};
    // With 3 curves, t = 0.5 becomes 1.5: curve 1, first point 3, local t 0.5. The minimum below
    // covers a t just under 1 whose product rounds up to the curve count.
    t = std::clamp(t, 0.0f, 1.0f) * float(CurveCount());
    const int curve = std::min(int(t), CurveCount() - 1);
    return {size_t(curve) * 3, t - float(curve)};
}

engine::Vec3 BezierSpline::LocalPoint(float t) const
{
    if (CurveCount() < 1)
        return points.empty() ? engine::Vec3(0) : points.front();
    const CurveAt at = Locate(t);
    const engine::Vec3* p = &points[at.first];
    return Bezier::GetPoint(p[0], p[1], p[2], p[3], at.t);
}

engine::Vec3 BezierSpline::BlendSamples(const std::vector<engine::Vec3>& samples, float t)
{
    t = Finite(t);
    const int n = int(samples.size());
    const int raw = int(float(n) * t);
    // Wraps t outside 0..1 around the table, so t = 1 gives sample 0. The last sample is held
    // instead of being blended towards the first.
    const int i = (raw % n + n) % n;
    if (i == n - 1)
        return samples[size_t(i)];
    const float fraction = std::clamp((t - float(raw) / float(n)) * float(n), 0.0f, 1.0f);
    return glm::mix(samples[size_t(i)], samples[size_t((i + 1) % n)], fraction);
}

engine::Vec3 BezierSpline::GetPoint(float t, bool useSampled, bool /*interpolate*/) const
{
    // The tables hold world positions from the time of sampling, so they don't follow a node that
    // has moved since.
    if (useSampled && !samplePoints.empty())
        return BlendSamples(samplePoints, t);
    return GetNode().TransformPoint(LocalPoint(t));
}

engine::Vec3 BezierSpline::GetVelocity(float t) const
{
    if (CurveCount() < 1)
        return engine::Vec3(0);
    const CurveAt at = Locate(t);
    const engine::Vec3* p = &points[at.first];
    const engine::Vec3 derivative = Bezier::GetFirstDerivative(p[0], p[1], p[2], p[3], at.t);
    // Subtracting the node's position removes the translation, leaving the derivative rotated and
    // scaled. It is taken by the curve's own t, not by t over the whole path.
    return GetNode().TransformPoint(derivative) - GetNode().Position();
}

engine::Vec3 BezierSpline::GetDirection(float t, bool useSampled) const
{
    if (useSampled && !sampleDirections.empty())
        return BlendSamples(sampleDirections, t);
    return engine::math::Normalized(GetVelocity(t));
}

void BezierSpline::RefreshLength()
{
    _pathLength = 0;
    engine::Vec3 previous = GetPoint(0);
    for (float t = 0; t < 1;) {
        // The last step may pass 1, where the query holds the end point and adds no length.
        t += LengthStep;
        const engine::Vec3 point = GetPoint(t);
        _pathLength += engine::math::Distance(previous, point);
        previous = point;
    }
}

float BezierSpline::GetLengthFromPointToPoint(float a, float b) const
{
    // Written as a negation so that a NaN bound also gives 0.
    if (!(a < b))
        return 0;
    float length = 0;
    engine::Vec3 previous = GetPoint(a);
    for (float t = a; t < b;) {
        t += PartLengthStep;
        const engine::Vec3 point = GetPoint(t);
        length += engine::math::Distance(previous, point);
        previous = point;
    }
    return length;
}

float BezierSpline::GetPointAtPosition(engine::Vec3 pos, float startsearchpoint) const
{
    if (!(startsearchpoint <= 1))
        return 0;
    float best = NoDistance;
    float result = 0;
    // A plain scan, about 10000 evaluations from a start of 0. The strict comparison keeps the
    // first of several equally near points.
    for (float t = startsearchpoint; t <= 1; t += SearchStep) {
        const float distance = engine::math::Distance(GetPoint(t), pos);
        if (distance < best) {
            best = distance;
            result = t;
        }
    }
    return result;
}

void BezierSpline::SamplePoints(float sampleFreq)
{
    samplePoints.clear();
    sampleDirections.clear();
    if (!(sampleFreq > 0)) {
        engine::Log::Warning("BezierSpline '" + Name() + "': no samples at a spacing of " + Text(sampleFreq));
        return;
    }
    // A length of 10 at a spacing of 0.5 gives 20 entries, from t = 0 to 0.95. A spacing longer
    // than the path gives none, and queries then evaluate the curves directly.
    const int n = int(pathLength() / sampleFreq);
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n);
        samplePoints.push_back(GetPoint(t));
        sampleDirections.push_back(GetDirection(t));
    }
}

// The evaluations see the spline as it was before; the results are carried back into local space,
// where the control points live, so a moved or scaled node relaxes the same path.
void BezierSpline::RelaxSplineToEvenLengthPointDistances()
{
    const float length = pathLength();
    std::vector<engine::Vec3> work = points;
    engine::Log::Message("relax spline " + Name() + " of len " + Text(length) + " with spacing: "
        + Text(length / float(CurveCount() - 1)));
    const engine::Node& node = GetNode();
    for (int pass = 0; pass < RelaxPasses; ++pass)
        for (size_t i = 0; i + 6 < points.size(); i += 3) {
            const size_t j = i + 3;
            const size_t k = i + 6;
            const engine::Vec3 target = node.TransformPoint(points[i] + (work[k] - work[i]) * 0.5f);
            // Starts at 80% of the joint's share of the path, 0.2 for the first inner joint of 4
            // curves, so the search skips the stretches before it.
            const float start = float(j / 3) / float(CurveCount()) * 0.8f;
            const float s = GetPointAtPosition(target, start);
            work[j] = node.InverseTransformPoint(GetPoint(s));
            const engine::Vec3 u = engine::math::Normalized(node.InverseTransformVector(GetVelocity(s)));
            // Both handles lie on one line through the joint, each scaled by the distance to the
            // neighbour on its side. The end joints and their handles are not written.
            work[i + 4] = work[j] + u * engine::math::Distance(work[k], work[j]) * HandleShare;
            work[i + 2] = work[j] - u * engine::math::Distance(work[j], work[i]) * HandleShare;
        }
    points = std::move(work);
}

} // namespace game
