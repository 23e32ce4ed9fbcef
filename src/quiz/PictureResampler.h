#pragma once

#include "engine/base/Math.h"

#include <vector>

namespace engine {
class Texture;
}

namespace game {

// Scales a picture in place, its rows split in bands over the device's processors. Nearest sampling
// takes the pixel at the step's start, bilinear blends the four pixels around it (not pixel centres,
// unlike engine::Image::Resized), so the postcard's thumbnails come out as the players have seen them.
class PictureResampler {
public:
    // A source rectangle in pixels from the bottom-left corner.
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };
    // Rows [first, end) of the result.
    struct Band {
        int first = 0, end = 0;
    };

    static void Resample(engine::Texture& picture, int newWidth, int newHeight, bool useBilinear, Rect srcRect);
    static void Resample(engine::Texture& picture, int newWidth, int newHeight, bool useBilinear);
    // The postcard's thumbnail: a portrait's centred band of 0.75 x its width to 256 x 200, nearest;
    // else a quarter of each side (at least one pixel), bilinear.
    static void Thumbnail(engine::Texture& picture);

    // a + (b - a) x t on each channel, t not clamped.
    static engine::Rgba BlendUnclamped(engine::Rgba a, engine::Rgba b, float t);

private:
    struct Scale;
    static void ResampleBandNearest(const Scale& scale, Band band, std::vector<engine::Rgba8>& result);
    static void ResampleBandBilinear(const Scale& scale, Band band, std::vector<engine::Rgba8>& result);
};

} // namespace game
