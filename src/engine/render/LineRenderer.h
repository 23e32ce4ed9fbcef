#pragma once

#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class FieldWriter;

// A polyline drawn as a camera-facing ribbon through its points, which can be appended one at a time.
// Width and colour run from the first point to the last.
class LineRenderer : public Renderer {
public:
    void AddPoint(Vec3 point) { points.push_back(point); }
    void SetPositions(std::vector<Vec3> values) { points = std::move(values); }
    const std::vector<Vec3>& Positions() const { return points; }
    size_t PositionCount() const { return points.size(); }
    // Shortens, or pads with the origin.
    void SetPositionCount(size_t count) { points.resize(count, Vec3(0)); }
    // False past the last point.
    bool SetPosition(size_t index, Vec3 point);

    // Points are world positions, or local to this node when off.
    bool UseWorldSpace() const { return useWorldSpace; }
    void SetUseWorldSpace(bool value) { useWorldSpace = value; }
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }

    float StartWidth() const { return startWidth; }
    float EndWidth() const { return endWidth; }
    void SetWidth(float start, float end);
    void SetWidth(float width) { SetWidth(width, width); }
    Rgba StartColor() const { return startColor; }
    Rgba EndColor() const { return endColor; }
    void SetColors(Rgba start, Rgba end);
    void SetColor(Rgba colour) { SetColors(colour, colour); }

    // The box around the points in the world, grown by half the wider end.
    Bounds WorldBounds() const override;

    // The renderer's fields plus "positions": [x, y, z, ...], "useWorldSpace", "loop", "width",
    // "startWidth", "endWidth", "color", "startColor", "endColor".
    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

private:
    std::vector<Vec3> points;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Rgba startColor {1, 1, 1, 1};
    Rgba endColor {1, 1, 1, 1};
    bool useWorldSpace = true;
    bool loop = false;
};

} // namespace engine
