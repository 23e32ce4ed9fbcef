#pragma once

#include "engine/render/Texture.h"

namespace engine {

// A texture that cameras draw into. Headless, a render leaves it cleared to the camera's background;
// the window backend reads what it drew back into these pixels. A material can sample it like any
// texture.
class RenderTexture : public Texture {
public:
    // Larger targets would ask for gigabytes; a size beyond this is brought to it, with an error.
    static constexpr int MaxSize = 8192;

    RenderTexture(int width, int height, int depthBits = 24);

    int DepthBits() const { return depthBits; }
    // Fills every pixel and applies; nothing to do when no change was applied since the last clear to
    // the same colour (a headless camera clears its target every frame, and nothing else writes it).
    void Clear(Rgba colour);
    // Copies the source rectangle (clipped to this texture) into destination with its bottom-left
    // pixel at (destX, destY), clipped to the destination. The destination still needs Apply().
    // False (logged) when nothing of the rectangle lies inside both.
    bool ReadPixels(Texture& destination, Image::Region source, int destX = 0, int destY = 0) const;

    // Where the window backend stores what it drew.
    using Texture::MutablePixels;

private:
    int depthBits;
    // The version and colour the last clear left; version 0 never matches.
    uint64_t clearedVersion = 0;
    Rgba8 clearedColour {};
};

} // namespace engine
