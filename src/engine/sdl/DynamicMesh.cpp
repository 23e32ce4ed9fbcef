#include "engine/sdl/DynamicMesh.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"
#include "engine/ui/Font.h"

#include <algorithm>

namespace engine {

namespace {

constexpr float Tiny = 1e-6f;

Rgba Mix(Rgba a, Rgba b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void AppendQuadIndices(std::vector<uint32_t>& indices, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    indices.insert(indices.end(), {a, b, c, a, c, d});
}

std::vector<std::u32string> SplitLines(const std::string& text)
{
    std::vector<std::u32string> lines(1);
    for (const char32_t c : Font::DecodeUtf8(text)) {
        if (c == U'\n')
            lines.emplace_back();
        else if (c != U'\r')
            lines.back().push_back(c);
    }
    return lines;
}

} // namespace

void DynamicMesh::Clear()
{
    vertices.clear();
    indices.clear();
}

void DynamicMesh::AppendRibbon(const LineRenderer& line, Vec3 eye, Vec3 viewDirection, bool orthographic)
{
    std::vector<Vec3> points = line.Positions();
    if (points.size() < 2)
        return;
    if (!line.UseWorldSpace())
        for (Vec3& p : points)
            p = line.GetNode().TransformPoint(p);
    if (line.Loop())
        points.push_back(points.front());
    std::vector<float> along(points.size(), 0);
    for (size_t i = 1; i < points.size(); ++i)
        along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    const float total = std::max(along.back(), Tiny);
    const auto base = uint32_t(vertices.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 previous = points[i > 0 ? i - 1 : i];
        const Vec3 next = points[i + 1 < points.size() ? i + 1 : i];
        const Vec3 tangent = next - previous;
        const Vec3 toEye = orthographic ? -viewDirection : eye - points[i];
        Vec3 side = glm::cross(tangent, toEye);
        if (glm::dot(side, side) < Tiny)
            side = glm::cross(tangent, Vec3(0, 1, 0));
        if (glm::dot(side, side) < Tiny)
            side = Vec3(1, 0, 0);
        const float t = along[i] / total;
        const float half = 0.5f * (line.StartWidth() + (line.EndWidth() - line.StartWidth()) * t);
        const Rgba8 colour = ToRgba8(Mix(line.StartColor(), line.EndColor(), t));
        side = glm::normalize(side) * half;
        vertices.push_back({points[i] - side, Vec3(0), Vec2(t, 0), colour});
        vertices.push_back({points[i] + side, Vec3(0), Vec2(t, 1), colour});
    }
    for (uint32_t i = 0; i + 1 < uint32_t(points.size()); ++i) {
        const uint32_t a = base + 2 * i;
        AppendQuadIndices(indices, a, a + 1, a + 3, a + 2);
    }
}

void DynamicMesh::AppendText(const TextMesh& text, Font& font)
{
    if (text.Text().empty())
        return;
    const float size = text.LineHeight();
    const float pitch = size * text.LineSpacing();
    const std::vector<std::u32string> lines = SplitLines(text.Text());
    std::vector<float> widths;
    float widest = 0;
    for (const auto& lineText : lines) {
        widths.push_back(font.LineWidth(lineText, size));
        widest = std::max(widest, widths.back());
    }
    const float height = size + float(lines.size() - 1) * pitch;
    const int column = int(text.GetAnchor()) % 3, row = int(text.GetAnchor()) / 3;
    const float left = -widest * 0.5f * float(column);
    const float top = height * 0.5f * float(row);
    const float alignFactor = text.GetAlignment() == TextMesh::Alignment::Left ? 0.0f
        : text.GetAlignment() == TextMesh::Alignment::Center                 ? 0.5f
                                                                               : 1.0f;
    const Mat4 toWorld = text.GetNode().LocalToWorld();
    const Rgba8 colour = ToRgba8(text.Color());
    for (size_t l = 0; l < lines.size(); ++l) {
        Vec2 pen(left + (widest - widths[l]) * alignFactor, top - font.Ascent(size) - float(l) * pitch);
        char32_t previous = 0;
        for (const char32_t c : lines[l]) {
            if (previous)
                pen.x += font.Kerning(previous, c, size);
            const Font::AtlasGlyph& glyph = font.Rasterize(c);
            if (!glyph.empty) {
                const Vec2 lo = pen + glyph.box.min * size, hi = pen + glyph.box.max * size;
                const auto base = uint32_t(vertices.size());
                const auto corner = [&](Vec2 p, Vec2 uv) {
                    vertices.push_back({Vec3(toWorld * Vec4(p, 0, 1)), Vec3(0), uv, colour});
                };
                corner(lo, glyph.uv.min);
                corner({lo.x, hi.y}, {glyph.uv.min.x, glyph.uv.max.y});
                corner(hi, glyph.uv.max);
                corner({hi.x, lo.y}, {glyph.uv.max.x, glyph.uv.min.y});
                AppendQuadIndices(indices, base, base + 1, base + 2, base + 3);
            }
            pen.x += font.Advance(c, size);
            previous = c;
        }
    }
}

void DynamicMesh::AppendParticles(const ParticleSystem& system, Vec3 right, Vec3 up)
{
    const bool local = system.GetSettings().simulationSpace == ParticleSystem::Space::Local;
    const Mat4 toWorld = system.GetNode().LocalToWorld();
    for (const ParticleSystem::Particle& particle : system.Particles()) {
        const Vec3 centre = local ? Vec3(toWorld * Vec4(particle.position, 1)) : particle.position;
        const float half = 0.5f * system.CurrentSize(particle);
        const Vec3 x = right * half;
        const Vec3 y = up * half;
        const Rgba8 colour = ToRgba8(system.CurrentColor(particle));
        const auto base = uint32_t(vertices.size());
        vertices.push_back({centre - x - y, Vec3(0), Vec2(0, 0), colour});
        vertices.push_back({centre - x + y, Vec3(0), Vec2(0, 1), colour});
        vertices.push_back({centre + x + y, Vec3(0), Vec2(1, 1), colour});
        vertices.push_back({centre + x - y, Vec3(0), Vec2(1, 0), colour});
        AppendQuadIndices(indices, base, base + 1, base + 2, base + 3);
    }
}

} // namespace engine
