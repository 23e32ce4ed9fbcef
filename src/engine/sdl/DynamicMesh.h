#pragma once

#include "engine/sdl/GlVertex.h"

#include <cstdint>
#include <vector>

namespace engine {

class Font;
class LineRenderer;
class ParticleSystem;
class TextMesh;

// Geometry made afresh for each view: line ribbons and particles that face the camera and scene text laid out with
// the real font. Vertices are in world space, without normals (the lit shaders light them fully).
struct DynamicMesh {
    std::vector<GlVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear();
    // Appends a ribbon through the line's points, turned to face a viewer at eye (or, with an
    // orthographic view, one looking along viewDirection). Width and colour run from the first point to
    // the last by length along the line.
    void AppendRibbon(const LineRenderer& line, Vec3 eye, Vec3 viewDirection, bool orthographic);
    // Appends one quad per inked glyph of the text, in the node's xy plane, a line CharacterSize ×
    // FontSize / 10 high, placed by the anchor and aligned per line by the real glyph advances.
    void AppendText(const TextMesh& text, Font& font);
    // Appends one quad per live particle, centred on it in world space, spanned by the view's right and
    // up directions, its current size across and its current colour.
    void AppendParticles(const ParticleSystem& system, Vec3 right, Vec3 up);
};

} // namespace engine
