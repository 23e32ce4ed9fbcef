/*
 * Rescales a texture's pixels on the CPU and writes them back into the same texture. The
 * five-argument Resample does the work: it turns the source rectangle into index limits and steps,
 * has each band fill its own rows of one shared result, waits for the bands, then resizes the
 * texture and uploads. The other entry points only choose rectangle, size and sampling. Until that
 * wait is over, neither the source pixels nor the Scale may change.
 */
#include "quiz/PictureResampler.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Worker.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace game {

namespace {

constexpr int ThumbnailWidth = 256;
constexpr int ThumbnailHeight = 200;
// Height of a portrait's band as a share of its width: 400 wide gives 300 rows.
constexpr float BandOfWidth = 0.75f;

// Channels keep their 0 to 255 range, so Byte can round them back without scaling.
engine::Rgba Channels(engine::Rgba8 c) { return {float(c.r), float(c.g), float(c.b), float(c.a)}; }

// Rounds half up, as lround does for the values a blend of bytes gives.
uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

engine::Rgba8 Bytes(engine::Rgba c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

} // namespace

// What one scale reads; every band reads it and writes rows of its own, so nothing needs a lock.
struct PictureResampler::Scale {
    explicit Scale(const std::vector<engine::Rgba8>& pixels) : source(pixels) {}
    // A reference, not a copy: the pixels must stay alive and unchanged until the last band is
    // done.
    const std::vector<engine::Rgba8>& source;
    int sourceStride = 0;
    int resultWidth = 0;
    // The rectangle's last pixel column and row, for neighbours at its edge.
    int lastColumn = 0, lastRow = 0;
    int firstColumn = 0, firstRow = 0;
    Rect rect;
    // Source pixels moved per result pixel, fractions kept.
    float stepX = 0, stepY = 0;
};

// With a = 100, b = 200 and t = 0.25 a channel gives 125; a t outside 0 to 1 goes beyond a or b.
engine::Rgba PictureResampler::BlendUnclamped(engine::Rgba a, engine::Rgba b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Row and column stay whole numbers apart: added in one float, the column's fraction would be lost once
// the row's start passes 2^16.
void PictureResampler::ResampleBandNearest(const Scale& s, Band band, std::vector<engine::Rgba8>& result)
{
    for (int y = band.first; y < band.end; ++y) {
        // Shrinking 1000 rows to 200 makes the step 5, so result row 3 reads source row 15. The
        // clamp keeps the index inside the rectangle and the picture.
        const int row = std::clamp(int(std::floor(s.stepY * float(y) + s.rect.y)), s.firstRow, s.lastRow);
        const size_t rowStart = size_t(row) * size_t(s.sourceStride);
        for (int x = 0; x < s.resultWidth; ++x) {
            const int column = std::clamp(int(std::floor(s.stepX * float(x) + s.rect.x)), s.firstColumn, s.lastColumn);
            result[size_t(y) * size_t(s.resultWidth) + size_t(x)] = s.source[rowStart + size_t(column)];
        }
    }
}

void PictureResampler::ResampleBandBilinear(const Scale& s, Band band, std::vector<engine::Rgba8>& result)
{
    auto at = [&s](int row, int column) {
        return Channels(s.source[size_t(row) * size_t(s.sourceStride) + size_t(column)]);
    };
    for (int y = band.first; y < band.end; ++y) {
        const float sy = s.stepY * float(y) + s.rect.y;
        const float floorY = std::floor(sy);
        // Taken from the unclamped floor, so the weight lies from 0 up to, but not including, 1.
        const float fy = sy - floorY;
        const int y0 = std::clamp(int(floorY), s.firstRow, s.lastRow);
        // On the last row both neighbours are the same, so the edge blends with itself instead of
        // reading past the rectangle.
        const int y1 = std::min(y0 + 1, s.lastRow);
        for (int x = 0; x < s.resultWidth; ++x) {
            const float sx = s.stepX * float(x) + s.rect.x;
            const float floorX = std::floor(sx);
            const float fx = sx - floorX;
            const int x0 = std::clamp(int(floorX), s.firstColumn, s.lastColumn);
            const int x1 = std::min(x0 + 1, s.lastColumn);
            const engine::Rgba top = BlendUnclamped(at(y0, x0), at(y0, x1), fx);
            const engine::Rgba bottom = BlendUnclamped(at(y1, x0), at(y1, x1), fx);
            result[size_t(y) * size_t(s.resultWidth) + size_t(x)] = Bytes(BlendUnclamped(top, bottom, fy));
        }
    }
}

void PictureResampler::Resample(engine::Texture& picture, int newWidth, int newHeight, bool useBilinear, Rect srcRect)
{
    // The picture is left untouched. A side of 0 would also give the clamps below an upper limit
    // under the lower one.
    if (newWidth < 1 || newHeight < 1 || picture.Width() < 1 || picture.Height() < 1) {
        engine::Log::Error("Picture '" + picture.Name() + "' cannot be scaled to " + std::to_string(newWidth) + "x" +
            std::to_string(newHeight));
        return;
    }
    Scale s(picture.GetPixels32());
    s.sourceStride = picture.Width();
    s.resultWidth = newWidth;
    s.rect = srcRect;
    s.firstColumn = std::clamp(int(srcRect.x), 0, picture.Width() - 1);
    s.firstRow = std::clamp(int(srcRect.y), 0, picture.Height() - 1);
    // The last column the rectangle touches: x 12.5 with width 75 ends at 87.5, so column 87. The
    // first column is the lower limit, so the range holds at least one column.
    s.lastColumn = std::clamp(int(std::ceil(srcRect.x + srcRect.width)) - 1, s.firstColumn, picture.Width() - 1);
    s.lastRow = std::clamp(int(std::ceil(srcRect.y + srcRect.height)) - 1, s.firstRow, picture.Height() - 1);
    // Bilinear also reads the next pixel, so its span is one less: 8 columns to 2 step by 3.5 and
    // start at 0 and 3.5.
    const float spanX = useBilinear ? srcRect.width - 1 : srcRect.width;
    const float spanY = useBilinear ? srcRect.height - 1 : srcRect.height;
    s.stepX = spanX / float(newWidth);
    s.stepY = spanY / float(newHeight);

    std::vector<engine::Rgba8> result(size_t(newWidth) * size_t(newHeight));
    auto scaleBand = [&s, &result, useBilinear](Band band) {
        if (useBilinear)
            ResampleBandBilinear(s, band, result);
        else
            ResampleBandNearest(s, band, result);
    };
    // No more bands than rows, so a slice has at least one row. Ten rows on 4 processors give
    // slices of 2: the workers take rows 0 to 5, this thread 6 to 9.
    const int cores = std::min(engine::Device::ProcessorCount(), newHeight);
    const int slice = newHeight / cores;
    std::vector<std::unique_ptr<engine::Worker>> workers;
    // i and slice are copied because i moves on while workers run; scaleBand is only referenced,
    // so the waits below must end before it goes out of scope.
    for (int i = 0; i + 1 < cores; ++i)
        workers.push_back(std::make_unique<engine::Worker>([&scaleBand, i, slice] { scaleBand({i * slice, (i + 1) * slice}); }));
    scaleBand({(cores - 1) * slice, newHeight});
    for (const auto& worker : workers)
        worker->Wait();

    // The new size comes first, so the result's newWidth x newHeight pixels match the texture they
    // are put in.
    picture.Reinitialize(newWidth, newHeight);
    picture.SetPixels32(std::move(result));
    picture.Apply();
}

void PictureResampler::Resample(engine::Texture& picture, int newWidth, int newHeight, bool useBilinear)
{
    Resample(picture, newWidth, newHeight, useBilinear, {0, 0, float(picture.Width()), float(picture.Height())});
}

void PictureResampler::Thumbnail(engine::Texture& picture)
{
    const int width = picture.Width();
    const int height = picture.Height();
    if (height > width) {
        const float band = BandOfWidth * float(width);
        // A 600x1000 portrait has a band of 450 rows starting at 275. The band is lower than the
        // width and so always fits in the height.
        Resample(picture, ThumbnailWidth, ThumbnailHeight, false, {0, (float(height) - band) / 2, float(width), band});
        return;
    }
    if (width < 4 || height < 4)
        engine::Log::Warning("Picture '" + picture.Name() + "' of " + std::to_string(width) + "x" +
            std::to_string(height) + " is under 4 pixels on a side; its thumbnail is kept at 1 pixel or more");
    // Whole division drops the rest: 1023 becomes 255. Square pictures come this way too.
    Resample(picture, std::max(1, width / 4), std::max(1, height / 4), true);
}

} // namespace game
