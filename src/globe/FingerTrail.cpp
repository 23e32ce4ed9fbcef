/*
 * Builds a ribbon with two vertices per finger position, fading with age, and a cap beyond the
 * newest point. New points are stamped with the trail's own clock, and UpdateMesh skips the
 * expired ones, shapes the rest and then advances that clock. The clock moves only on calls that
 * build a ribbon.
 */
#include "globe/FingerTrail.h"

#include "engine/render/Mesh.h"

#include <cmath>

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;

// A clockwise quarter turn in the xy plane: (1, 0, 0) becomes (0, -1, 0).
Vec3 Side(Vec3 d) { return Vec3(d.y, -d.x, 0); }

Vec3 Unit(Vec3 v)
{
    const float length = engine::math::Length(v);
    // Repeated points have no direction; zero keeps NaN out of the mesh.
    return length > 0 ? v / length : Vec3(0);
}

} // namespace

void FingerTrail::AddPoint(Vec3 pos)
{
    // The ribbon needs two points, and UpdateMesh moves the oldest to form the start cap, so a
    // single touch already shows.
    if (fingerPosHistory.empty()) {
        fingerPosHistory.push_back({pos, timer});
        historyStart = 0;
    }
    fingerPosHistory.push_back({pos, timer});
}

void FingerTrail::RefreshLatestPoint()
{
    if (!fingerPosHistory.empty())
        fingerPosHistory.back().time = timer;
}

void FingerTrail::UpdateMesh(
    engine::Mesh& mesh, float dt, float time_out, float start_width, float end_width, float falloff)
{
    const int count = int(fingerPosHistory.size());
    // Expired points are skipped, not erased. The scan stops at the first live one, which relies
    // on times in ascending order.
    while (historyStart < count && fingerPosHistory[historyStart].time < timer - time_out)
        ++historyStart;
    int n = count - historyStart;
    // A lone live point borrows the expired one before it, so the ribbon keeps two ends.
    if (n == 1 && historyStart > 0) {
        --historyStart;
        n = 2;
    } else if (n < 2) {
        mesh.SetTriangles({});
        return;
    }
    // A copy, because the start cap moves the first point and the history must keep its own.
    std::vector<FingerPos> points(fingerPosHistory.begin() + historyStart, fingerPosHistory.end());
    const auto age = [&](const FingerPos& p) { return timer - p.time; };
    const auto halfWidth = [&](const FingerPos& p) {
        // The clamp covers the borrowed expired point. With time_out 2, age 1, falloff 2 and
        // widths from 4 down to 0, fresh is 0.5, its power 0.25, the width 1 and the result 0.5.
        const float fresh = std::max(0.0f, 1 - age(p) / time_out);
        return engine::math::Lerp(end_width, start_width, std::pow(fresh, falloff)) / 2;
    };

    // The start cap: the oldest point moves back from the second along the trail's first direction.
    const Vec3 startDir = n < 3 ? Vec3(1, 0, 0) : Unit(points[2].pos - points[1].pos);
    points[0].pos = points[1].pos - startDir * halfWidth(points[1]);

    std::vector<Vec3> positions(2 * n + 2);
    std::vector<engine::Rgba> colors(2 * n + 2);
    std::vector<Vec2> uvs(2 * n + 2);
    std::vector<uint32_t> triangles;
    Vec3 d(1, 0, 0);
    for (int k = 0; k < n; ++k) {
        const Vec3 prev = k == 0 ? points[0].pos - startDir : points[k - 1].pos;
        d = Unit(points[k].pos - prev);
        const Vec3 side = Side(d) * halfWidth(points[k]);
        const engine::Rgba colour {1, 1, 1, 1 - age(points[k]) / time_out};
        positions[2 * k] = points[k].pos + side;
        positions[2 * k + 1] = points[k].pos - side;
        colors[2 * k] = colors[2 * k + 1] = colour;
        uvs[2 * k] = Vec2(0.5f, 0);
        uvs[2 * k + 1] = Vec2(0.5f, 1);
        const uint32_t a = uint32_t(2 * k);
        // Each point's quad reaches the next vertex pair, and the last one reaches the end cap,
        // hence the two extra vertices: 3 points give 8 vertices, and the last quad uses 4 to 7.
        triangles.insert(triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    uvs[0] = Vec2(0, 0);
    uvs[1] = Vec2(0, 1);
    const FingerPos& last = points.back();
    const float w = halfWidth(last);
    positions[2 * n] = last.pos + d * w + Side(d) * w;
    positions[2 * n + 1] = last.pos + d * w - Side(d) * w;
    colors[2 * n] = colors[2 * n + 1] = colors[2 * n - 1];
    uvs[2 * n] = Vec2(1, 0);
    uvs[2 * n + 1] = Vec2(1, 1);

    // Never hold indices beyond the vertices: shrink the triangles before the vertices, grow them after.
    const bool shrinking = mesh.VertexCount() > positions.size();
    if (shrinking)
        mesh.SetTriangles(triangles);
    mesh.SetPositions(std::move(positions));
    mesh.SetColors(colors);
    mesh.SetUvs(std::move(uvs));
    if (!shrinking)
        mesh.SetTriangles(std::move(triangles));
    timer += dt;
}

} // namespace game
