/*
 * Sets up a texture of bounded size as a drawing target, clears it and copies pixels out of it.
 * Clear remembers the version and colour it left, and a repeated clear compares both to skip the
 * work.
 */
#include "engine/render/RenderTexture.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {

int Side(int pixels)
{
    if (pixels > RenderTexture::MaxSize)
        Log::Error("RenderTexture side of " + std::to_string(pixels) + " pixels refused; brought to " +
            std::to_string(RenderTexture::MaxSize));
    return std::clamp(pixels, 1, RenderTexture::MaxSize);
}

} // namespace

RenderTexture::RenderTexture(int width, int height, int depth) : Texture(Side(width), Side(height)), depthBits(depth)
{
    SetWrap(WrapMode::Clamp);
}

void RenderTexture::Clear(Rgba colour)
{
    const Rgba8 fill = math::ToRgba8(colour);
    if (Version() == clearedVersion && fill == clearedColour)
        return;
    // Filled in place, so clearing every frame allocates nothing.
    Image& image = MutablePixels();
    // The image can be replaced through MutablePixels, so its size may differ from the texture's.
    if (image.Width() == Width() && image.Height() == Height())
        image.Fill(fill);
    else
        image = Image(Width(), Height(), fill);
    Apply();
    // Read after Apply, so that the next Clear compares against the version this one left behind.
    clearedVersion = Version();
    clearedColour = fill;
}

bool RenderTexture::ReadPixels(Texture& destination, Image::Region source, int destX, int destY) const
{
    // Clip the source to this texture, then the shifted rectangle to the destination.
    const int x0 = std::max({source.x, 0, source.x - destX});
    const int y0 = std::max({source.y, 0, source.y - destY});
    const int x1 = std::min({source.x + source.width, Width(), source.x - destX + destination.Width()});
    const int y1 = std::min({source.y + source.height, Height(), source.y - destY + destination.Height()});
    if (x0 >= x1 || y0 >= y1) {
        Log::Error("RenderTexture '" + Name() + "': ReadPixels rectangle lies outside the textures");
        return false;
    }
    // With source.x 2 and destX -3, x0 is max(2, 0, 5) = 5 and dx is -5, so the first column
    // copied lands in destination column 0.
    const int dx = destX - source.x, dy = destY - source.y;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            destination.SetPixel(x + dx, y + dy, math::ToRgba(Pixels().At(x, y)));
    return true;
}

} // namespace engine
