/*
 * Stores, samples, scales and encodes pictures, and leaves reading PNG and JPEG bytes to
 * ImageDecoder. SampleBilinear and the bilinear Resized share Filter and differ in how they map
 * neighbours that fall outside. The rest relies on there being width times height pixels, bottom
 * row first.
 */
#include "engine/render/Image.h"

#include "engine/base/Log.h"
#include "engine/render/ImageDecoder.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

namespace engine {

static_assert(sizeof(Rgba8) == 4, "pixels are handed to the codec as packed RGBA bytes");

namespace {

int Wrap(int i, int size, bool repeat)
{
    if (repeat) {
        // The remainder keeps the sign of i, so -1 in a size of 4 gives -1 and then 3. Both
        // branches need a size of at least 1.
        const int m = i % size;
        return m < 0 ? m + size : m;
    }
    return std::clamp(i, 0, size - 1);
}

Rgba Blend(Rgba8 a, Rgba8 b, float t)
{
    return math::Lerp(math::ToRgba(a), math::ToRgba(b), t);
}

// Bilinear blend of the four pixels around (x, y) in pixel units, each index mapped by wrap.
template <class WrapX, class WrapY>
Rgba Filter(const Image& image, float x, float y, WrapX wrapX, WrapY wrapY)
{
    // Rounds down rather than towards zero: x = -0.5 lies halfway between pixels -1 and 0, where a
    // plain cast would give pixel 0 and a weight of -0.5.
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const float fx = x - fx0, fy = y - fy0;
    const int x0 = int(fx0), y0 = int(fy0);
    const int xa = wrapX(x0), xb = wrapX(x0 + 1), ya = wrapY(y0), yb = wrapY(y0 + 1);
    const Rgba bottom = Blend(image.At(xa, ya), image.At(xb, ya), fx);
    const Rgba top = Blend(image.At(xa, yb), image.At(xb, yb), fx);
    return math::Lerp(bottom, top, fy);
}

Image::Region Clip(Image::Region r, int width, int height)
{
    // Cuts by edges, so x = -2 with width 5 keeps columns 0 to 2. Without overlap the size is 0,
    // never negative.
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, width), y1 = std::min(r.y + r.height, height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void AppendBytes(void* context, void* data, int size)
{
    // The codec hands back the string that EncodePng passed as context.
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

} // namespace

// The pixel count uses the clamped members, so width and height must stay declared before pixels.
// The product is taken in size_t to avoid int overflow.
Image::Image(int w, int h, Rgba8 fill)
    : width(std::max(w, 0)), height(std::max(h, 0)), pixels(size_t(width) * size_t(height), fill)
{
}

Rgba8 Image::At(int x, int y) const
{
    // Without pixels a side can be 0, and clamping to 0..-1 is undefined.
    if (pixels.empty())
        return {};
    return pixels[IndexOf(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1))];
}

void Image::Fill(Rgba8 colour) { std::fill(pixels.begin(), pixels.end(), colour); }

void Image::Set(int x, int y, Rgba8 colour)
{
    if (x >= 0 && y >= 0 && x < width && y < height)
        pixels[IndexOf(x, y)] = colour;
}

bool Image::SetPixels(std::vector<Rgba8> values)
{
    if (values.size() != pixels.size())
        return false;
    pixels = std::move(values);
    return true;
}

Rgba Image::SampleBilinear(float u, float v, bool repeat) const
{
    if (pixels.empty())
        return {0, 0, 0, 0};
    // The half pixel turns texture coordinates into pixel centres: at width 4, u = 0.125 gives 0,
    // exactly the first pixel.
    return Filter(
        *this, u * float(width) - 0.5f, v * float(height) - 0.5f, [&](int i) { return Wrap(i, width, repeat); },
        [&](int i) { return Wrap(i, height, repeat); });
}

std::optional<Image> Image::Decode(std::string_view bytes, std::string_view what)
{
    std::string reason;
    auto decoded = ImageDecoder::Decode(bytes, reason);
    if (!decoded) {
        Log::Error("Cannot decode " + std::string(what) + ": " + reason);
        return std::nullopt;
    }
    // No flip is needed, as the decoder already delivers the bottom row first.
    Image image;
    image.width = decoded->size.width;
    image.height = decoded->size.height;
    image.pixels = std::move(decoded->pixels);
    return image;
}

std::optional<Image::Region> Image::ReadBounds(std::string_view bytes)
{
    std::string reason;
    const auto size = ImageDecoder::ReadSize(bytes, reason);
    // The reason is dropped and nothing is logged, unlike in Decode.
    if (!size)
        return std::nullopt;
    return Region {0, 0, size->width, size->height};
}

std::string Image::EncodePng() const
{
    if (pixels.empty())
        return {};
    // PNG wants the top row first, so with a height of 3 row 0 is copied to row 2.
    std::vector<Rgba8> topFirst(pixels.size());
    for (int row = 0; row < height; ++row)
        std::copy_n(&pixels[IndexOf(0, row)], width, &topFirst[IndexOf(0, height - 1 - row)]);
    std::string bytes;
    stbi_write_png_to_func(AppendBytes, &bytes, width, height, 4, topFirst.data(), width * 4);
    return bytes;
}

Image Image::Resized(int newWidth, int newHeight, Region source, bool bilinear) const
{
    const Region src = Clip(source, width, height);
    if (newWidth < 1 || newHeight < 1 || src.width == 0 || src.height == 0) {
        Log::Error("Image resize to " + std::to_string(newWidth) + "x" + std::to_string(newHeight) +
            " from an empty source rectangle or to an empty size");
        return {};
    }
    Image result(newWidth, newHeight);
    const float scaleX = float(src.width) / float(newWidth), scaleY = float(src.height) / float(newHeight);
    // Neighbours are held inside the source rectangle, not just the picture, so colours next to it
    // do not bleed into the edges.
    const auto clampX = [&](int i) { return std::clamp(i, src.x, src.x + src.width - 1); };
    const auto clampY = [&](int i) { return std::clamp(i, src.y, src.y + src.height - 1); };
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x) {
            // Maps the centre of each new pixel into the source. Halving 4 columns gives scale 2,
            // so x = 0 lands at 1; bilinear then samples 0.5, the even mix of pixels 0 and 1,
            // while nearest takes pixel 1.
            const float sx = float(src.x) + (float(x) + 0.5f) * scaleX;
            const float sy = float(src.y) + (float(y) + 0.5f) * scaleY;
            result.pixels[result.IndexOf(x, y)] = bilinear
                ? math::ToRgba8(Filter(*this, sx - 0.5f, sy - 0.5f, clampX, clampY))
                : At(clampX(int(sx)), clampY(int(sy)));
        }
    return result;
}

Image Image::Resized(int newWidth, int newHeight, bool bilinear) const
{
    return Resized(newWidth, newHeight, Bounds(), bilinear);
}

} // namespace engine
