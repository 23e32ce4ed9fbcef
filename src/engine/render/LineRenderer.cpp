#include "engine/render/LineRenderer.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <algorithm>

namespace engine {

bool LineRenderer::SetPosition(size_t index, Vec3 point)
{
    if (index >= points.size())
        return false;
    points[index] = point;
    return true;
}

void LineRenderer::SetWidth(float start, float end)
{
    startWidth = start;
    endWidth = end;
}

void LineRenderer::SetColors(Rgba start, Rgba end)
{
    startColor = start;
    endColor = end;
}

Bounds LineRenderer::WorldBounds() const
{
    if (points.empty())
        return Bounds(GetNode().Position(), Vec3(0));
    const auto world = [this](Vec3 p) { return useWorldSpace ? p : GetNode().TransformPoint(p); };
    Bounds box(world(points.front()), Vec3(0));
    for (const Vec3& p : points)
        box.Encapsulate(world(p));
    const float half = std::max(startWidth, endWidth) * 0.5f;
    return Bounds(box.center, box.Size() + Vec3(2 * half));
}

void LineRenderer::ReadFields(FieldReader& f)
{
    Renderer::ReadFields(f);
    std::vector<float> flat;
    if (f.Read("positions", flat)) {
        if (flat.size() % 3 != 0)
            f.Report("positions", "expected x, y, z for every point");
        points.clear();
        for (size_t i = 0; i + 3 <= flat.size(); i += 3)
            points.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
    }
    f.Read("useWorldSpace", useWorldSpace);
    f.Read("loop", loop);
    float width = 0;
    if (f.Read("width", width))
        SetWidth(width);
    f.Read("startWidth", startWidth);
    f.Read("endWidth", endWidth);
    Rgba colour;
    if (f.Read("color", colour))
        SetColor(colour);
    f.Read("startColor", startColor);
    f.Read("endColor", endColor);
}

void LineRenderer::WriteFields(FieldWriter& f) const
{
    Renderer::WriteFields(f);
    std::vector<float> flat;
    for (const Vec3 p : points)
        flat.insert(flat.end(), {p.x, p.y, p.z});
    f.Write("positions", flat);
    f.Write("useWorldSpace", useWorldSpace);
    f.Write("loop", loop);
    f.Write("startWidth", startWidth);
    f.Write("endWidth", endWidth);
    f.Write("startColor", startColor);
    f.Write("endColor", endColor);
}

} // namespace engine
