#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A picture the renderer samples: RGBA8 pixels (bottom row first, see Image) with filter and wrap
// modes. Pixel writes stay on this side until Apply(), which bumps the version a GPU backend
// compares to decide on a re-upload.
class Texture {
public:
    enum class FilterMode { Point, Bilinear, Trilinear };
    enum class WrapMode { Repeat, Clamp };

    Texture(int width, int height, Rgba8 fill = {0, 0, 0, 0});
    explicit Texture(Image image, std::string name = {});
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
    virtual ~Texture() = default;

    // The texture at a content path ("images/flag_fr": tries .png, .jpg, .jpeg, then the path as
    // given), decoded once and shared. Find answers null when there is none; Load then logs a warning
    // and answers the shared placeholder named "images/missing".
    static std::shared_ptr<Texture> Find(std::string_view path);
    static std::shared_ptr<Texture> Load(std::string_view path);
    // An 8 x 8 magenta and black checker, named "images/missing".
    static std::shared_ptr<Texture> Missing();
    static void Reset();

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    int Width() const { return image.Width(); }
    int Height() const { return image.Height(); }

    FilterMode Filter() const { return filter; }
    void SetFilter(FilterMode mode) { filter = mode; }
    WrapMode Wrap() const { return wrap; }
    void SetWrap(WrapMode mode) { wrap = mode; }

    // Coordinates outside the texture wrap or clamp by the wrap mode.
    Rgba GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba colour);
    // Row by row from the bottom-left pixel.
    std::vector<Rgba> GetPixels() const;
    const std::vector<Rgba8>& GetPixels32() const { return image.Pixels(); }
    // False (nothing changes) unless there is one value per pixel.
    bool SetPixels(const std::vector<Rgba>& values);
    bool SetPixels32(std::vector<Rgba8> values);
    // Bilinear sample at texture coordinates, whatever the filter mode.
    Rgba GetPixelBilinear(float u, float v) const;

    // A new size with every pixel transparent black.
    bool Reinitialize(int width, int height);
    // Replaces size and pixels with the decoded picture and applies; false (logged, unchanged) when
    // the bytes are no picture.
    bool LoadImage(std::string_view bytes);
    std::string EncodeToPng() const { return image.EncodePng(); }
    const Image& Pixels() const { return image; }

    // Marks the pixels as changed for the GPU.
    void Apply() { ++version; }
    uint64_t Version() const { return version; }

protected:
    Image& MutablePixels() { return image; }

private:
    // Find without the paths asked for before.
    static std::shared_ptr<Texture> FindFile(std::string_view path);
    Image image;
    std::string name;
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;
    uint64_t version = 1;
};

} // namespace engine
