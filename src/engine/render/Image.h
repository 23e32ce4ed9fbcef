#pragma once

#include "engine/base/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A picture of RGBA8 pixels held bottom row first, so pixel (0, 0) is the bottom-left corner and
// texture coordinate v grows upwards, the way the renderer samples it. Pure value type: every helper
// works on its own copy and may run on any thread.
class Image {
public:
    // A rectangle of pixels; x and y are its bottom-left pixel.
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
    };

    Image() = default;
    Image(int width, int height, Rgba8 fill = {0, 0, 0, 0});

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return pixels.empty(); }
    Region Bounds() const { return {0, 0, width, height}; }

    // Reads outside the picture clamp to its edge; writes outside it are ignored.
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 colour);
    void Fill(Rgba8 colour);
    const std::vector<Rgba8>& Pixels() const { return pixels; }
    // False (and nothing changes) unless there is exactly one pixel per cell.
    bool SetPixels(std::vector<Rgba8> values);
    // Filtered sample at texture coordinates, pixel centres at ((x + 0.5) / width, (y + 0.5) / height);
    // outside 0..1 the picture repeats or clamps to its edge.
    Rgba SampleBilinear(float u, float v, bool repeat) const;

    // PNG or JPEG bytes; empty (with the decoder's reason logged as an error) when the bytes are no
    // picture, another format, or over ImageDecoder's limits.
    static std::optional<Image> Decode(std::string_view bytes, std::string_view what = "image");
    // The picture's bounds from its header alone; empty when Decode would refuse it at the header.
    static std::optional<Region> ReadBounds(std::string_view bytes);
    // PNG file bytes; empty when the picture is empty.
    std::string EncodePng() const;

    // The source rectangle scaled to width x height, sampling pixel centres bilinearly or taking the
    // nearest pixel. The rectangle is clipped to the picture; an empty one or a size below 1 gives an
    // empty image and a logged error.
    Image Resized(int newWidth, int newHeight, Region source, bool bilinear = true) const;
    Image Resized(int newWidth, int newHeight, bool bilinear = true) const;

private:
    size_t IndexOf(int x, int y) const { return size_t(y) * size_t(width) + size_t(x); }

    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;
};

} // namespace engine
