#pragma once

#include "engine/sdl/GlGeometry.h"

#include <memory>
#include <vector>

namespace engine {

struct GlShader;
class CanvasImage;
class GlTextureCache;
class UiRoot;
class Widget;

// Draws the widget toolkit over the screen: every shown root's visible widgets in their drawing
// order, orthographic in UI units, each quad with its widget's texture (a sprite's atlas, a label's
// glyph atlas, a UiTexture's picture) and clipped to the rectangles of the clipping panels above it.
// Quads are batched while the texture and the clip stay the same. A canvas picture whose material
// blends a still into a video ("UI/VideoBlend") draws alone, with that shader and its material's values.
class GlUiRenderer {
public:
    static constexpr const char* VideoBlendShader = "UI/VideoBlend";

    GlUiRenderer(GlShader& shader, GlShader& videoShader) : shader(shader), videoShader(videoShader) {}

    // Draws into the framebuffer bound now, of width × height pixels.
    void Draw(GlTextureCache& textures, int width, int height);
    int QuadCount() const { return quads; }

private:
    struct Clip {
        int x = 0, y = 0, width = 0, height = 0;
        bool on = false;
        bool operator==(const Clip&) const = default;
    };
    struct Batch {
        unsigned texture = 0;
        Clip clip;
        size_t first = 0;
        size_t count = 0;
        const CanvasImage* blended = nullptr;
    };
    // False when a label's glyphs grew its font atlas, which moves the texture coordinates of the
    // glyphs collected before.
    bool Collect(const UiRoot& root, GlTextureCache& textures);
    static unsigned TextureOf(const Widget& widget, GlTextureCache& textures);
    static Clip ClipOf(const Widget& widget, const UiRoot& root);
    static const CanvasImage* BlendedOf(const Widget& widget);
    static void SetCamera(GlShader& program, Vec2 half);
    void DrawBlended(const Batch& batch, GlTextureCache& textures);

    GlShader& shader;
    GlShader& videoShader;
    GlGeometry geometry;
    std::vector<GlVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
    int quads = 0;
};

} // namespace engine
