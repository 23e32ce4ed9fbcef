/*
 * Turns the enabled child points into a chain of cubic Bezier curves stored in the sibling
 * BezierSpline, which then answers the length and position queries. While content is edited, Tick
 * rebuilds that chain; otherwise it shifts the texture coordinates of a mesh copy made in OnBegin.
 * Without a spline the queries fall back to 0 and the node's own position.
 */
#include "globe/Shoreline.h"

#include "globe/BezierSpline.h"
#include "globe/ContentEditing.h"
#include "globe/ShorelinePoint.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"

namespace game {

using engine::Vec3;

namespace {

// One sixth, the factor that turns the span between a point's two neighbours into a Bezier handle
// with Catmull-Rom tangents.
constexpr float HandleFactor = 0.166667f;

} // namespace

BezierSpline* Shoreline::Spline() const { return GetComponent<BezierSpline>(); }

void Shoreline::RefreshPoints()
{
    BezierSpline* spline = Spline();
    if (!spline) {
        engine::Log::Warning("Shoreline '" + GetNode().Path() + "' has no BezierSpline");
        return;
    }
    std::vector<Vec3> p;
    // Local positions are used as they are, so the points are expected to share one parent space.
    for (const ShorelinePoint* point : Object().GetComponentsInChildren<ShorelinePoint>())
        if (point->Enabled())
            p.push_back(point->GetNode().LocalPosition());
    const int n = int(p.size());

    BezierSpline& s = *spline;
    s.Reset();
    // n points need n - 1 curves when open and n when closed, the extra one leading back to the
    // first point.
    while (s.CurveCount() < (loop ? n : n - 1))
        s.AddCurve();
    auto& c = s.points;
    std::vector<Vec3> tangents(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Vec3 next = p[size_t((i + 1) % n)];
        Vec3 prev = p[size_t((i + n - 1) % n)];
        // An open end has no neighbour on one side and stands in for it itself, which halves the
        // handle there: neighbours at 0 and 6 give 1, while an end at 0 with its neighbour at 3
        // gives 0.5.
        if (!loop && i == 0)
            prev = p[0];
        if (!loop && i == n - 1)
            next = p[size_t(n - 1)];
        const Vec3 t = (next - prev) * HandleFactor;
        tangents[size_t(i)] = t;
        // Point i sits at index 3i with its handles on either side: for i = 2 the incoming handle
        // is 5, the point 6 and the outgoing handle 7. The first point has no incoming slot, and
        // the last of an open path no outgoing one.
        const int a = 3 * i - 1;
        if (i > 0)
            c[size_t(a)] = p[size_t(i)] - t;
        c[size_t(a + 1)] = p[size_t(i)];
        if (i < n - 1 || loop)
            c[size_t(a + 2)] = p[size_t(i)] + t;
    }
    // Closing the loop repeats point 0 in the last slot, with its incoming handle just before it.
    if (loop && n > 0) {
        c[c.size() - 2] = p[0] - tangents[0];
        c.back() = p[0];
    }
    // The path was rewritten: a length kept from before would size the samples wrongly.
    s.RefreshLength();
    s.SamplePoints(stepsize);
}

void Shoreline::UpdateUVScroll()
{
    // Both stay empty when OnBegin found no mesh, and then nothing scrolls.
    if (!myMesh || curUv.empty())
        return;
    for (engine::Vec2& uv : curUv)
        uv.x += uvScrollSpeed * engine::Time::deltaTime;
    myMesh->SetUvs(curUv);
}

float Shoreline::GetTotalLength() const
{
    BezierSpline* spline = Spline();
    return spline ? spline->pathLength() : 0;
}

Vec3 Shoreline::GetPoint(float t) const
{
    const BezierSpline* spline = Spline();
    return spline ? spline->GetPoint(t, false, false) : GetNode().Position();
}

void Shoreline::PlaceNode(engine::Node& node, float t, bool, float lookAhead) const
{
    const Vec3 at = GetPoint(t);
    node.SetPosition(at);
    // Normalizing the position gives the up direction because the globe's centre is the origin.
    node.LookAt(GetPoint(t + lookAhead), engine::math::Normalized(at));
}

void Shoreline::OnBegin()
{
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->SharedMesh())
        return;
    myMesh = std::make_shared<engine::Mesh>(*renderer->SharedMesh());
    renderer->SetSharedMesh(myMesh);
    curUv = myMesh->Uvs();
}

void Shoreline::Tick()
{
    if (ContentEditing::Active())
        RefreshPoints();
    else
        UpdateUVScroll();
}

void Shoreline::ReadFields(engine::FieldReader& fields)
{
    fields.Read("loop", loop);
    fields.Read("stepsize", stepsize);
    fields.Read("uvScrollSpeed", uvScrollSpeed);
    fields.Read("width", width);
    fields.Read("shoreNoiseScale", shoreNoiseScale);
    fields.Read("uvNoiseScale", uvNoiseScale);
    fields.Read("splinePointiness", splinePointiness);
}

} // namespace game
