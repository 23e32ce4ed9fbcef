/*
 * Checks the in-place thumbnail of PictureResampler against a second, plain computation of the
 * same rule. Source pictures whose colours encode their own coordinates go through Thumbnail, and
 * the result is compared pixel by pixel with what Expected builds from the size alone. The main
 * test repeats this for several processor counts and for refused threads, so the result may not
 * depend on how the work is split. Smaller tests pin single pixels, the log line for a tiny
 * picture and blending beyond the end colours.
 */
#include "quiz/PictureResampler.h"

#include "TestRuntime.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Worker.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using game::PictureResampler;

namespace {

// Each pixel names its own column and row, so a result pixel tells where it was taken from.
engine::Rgba8 Coordinate(int x, int y)
{
    // Blue holds the high bits, x in the low four and y in the high four, so colours stay unique
    // only while both are below 4096. Pixel (597, 622) gives red 85, green 110, blue 34.
    return {uint8_t(x & 0xFF), uint8_t(y & 0xFF), uint8_t((x >> 8) | ((y >> 8) << 4)), 255};
}

engine::Texture CoordinatePicture(int width, int height)
{
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, Coordinate(x, y));
    engine::Texture picture(std::move(image), "coordinates");
    return picture;
}

// The postcard's rule written out: a portrait's centred band of 0.75 x its width, nearest, with the row
// and the column taken apart; else a quarter each way, bilinear between the four pixels at the step,
// neighbours held inside the picture.
std::vector<engine::Rgba8> Expected(int width, int height, int& outWidth, int& outHeight)
{
    // Filled row by row from row 0, the order in which the test compares it with the picture's
    // pixels.
    std::vector<engine::Rgba8> pixels;
    // Strictly taller: a square picture takes the quarter-size path below.
    if (height > width) {
        outWidth = 256;
        outHeight = 200;
        // For 600 x 800 the band is 450 rows starting at row 175, with steps of 2.34375 columns
        // and 2.25 rows.
        const float band = 0.75f * float(width);
        const float top = (float(height) - band) / 2;
        const float stepX = float(width) / 256, stepY = band / 200;
        for (int y = 0; y < outHeight; ++y)
            for (int x = 0; x < outWidth; ++x)
                pixels.push_back(Coordinate(int(std::floor(stepX * float(x))), int(std::floor(stepY * float(y) + top))));
        return pixels;
    }
    // Integer division gives 0 for a side under 4, so it is raised to 1: 5 x 3 becomes 1 x 1.
    outWidth = std::max(1, width / 4);
    outHeight = std::max(1, height / 4);
    // The step spans width - 1, not width: 1024 columns give 1023 / 256, about 3.996, so the last
    // output column samples near 1019. A one-pixel side gives step 0.
    const float stepX = float(width - 1) / float(outWidth), stepY = float(height - 1) / float(outHeight);
    auto channels = [](engine::Rgba8 c) { return engine::Rgba {float(c.r), float(c.g), float(c.b), float(c.a)}; };
    auto lerp = [](engine::Rgba a, engine::Rgba b, float t) {
        return engine::Rgba {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    };
    // The bounds are long because lround returns long and clamp needs one type.
    auto byte = [](float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
    for (int y = 0; y < outHeight; ++y) {
        const float sy = stepY * float(y);
        const int y0 = int(std::floor(sy)), y1 = std::min(y0 + 1, height - 1);
        for (int x = 0; x < outWidth; ++x) {
            const float sx = stepX * float(x);
            const int x0 = int(std::floor(sx)), x1 = std::min(x0 + 1, width - 1);
            const float fx = sx - float(x0), fy = sy - float(y0);
            const engine::Rgba top = lerp(channels(Coordinate(x0, y0)), channels(Coordinate(x1, y0)), fx);
            const engine::Rgba bottom = lerp(channels(Coordinate(x0, y1)), channels(Coordinate(x1, y1)), fx);
            const engine::Rgba c = lerp(top, bottom, fy);
            pixels.push_back({byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
        }
    }
    return pixels;
}

class Resampler : public TestRuntime {};

TEST_F(Resampler, ThumbnailsArePixelExactOnEveryProcessorCount)
{
    struct Size {
        int width, height;
    };
    // 601 x 900: the rows start past 2^16 pixels, where a column's fraction added in one float is lost.
    const Size sizes[] = {{600, 800}, {1024, 768}, {1, 1}, {5, 3}, {601, 900}};
    // No count: every thread start fails and each band runs on the calling thread.
    const std::optional<int> processors[] = {1, 2, 3, 8, std::nullopt};
    for (const Size& size : sizes) {
        int width = 0, height = 0;
        const std::vector<engine::Rgba8> expected = Expected(size.width, size.height, width, height);
        for (const std::optional<int>& count : processors) {
            // Without a count, four processors are still reported while thread starts are refused.
            engine::Device::SetProcessorCountOverride(count.value_or(4));
            engine::Worker::RefuseThreads(!count);
            engine::Log::Capture log;
            // A new picture for each run, since Thumbnail replaces the pixels of the one it is
            // given.
            engine::Texture picture = CoordinatePicture(size.width, size.height);
            const uint64_t version = picture.Version();
            PictureResampler::Thumbnail(picture);
            const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height) + " on " +
                (count ? std::to_string(*count) + " processors" : "failed threads");
            // The sizes must match before the pixels are compared: mismatch gets no end for the
            // expected list and would read past it.
            ASSERT_EQ(picture.Width(), width) << what;
            ASSERT_EQ(picture.Height(), height) << what;
            EXPECT_GT(picture.Version(), version) << what << ": the new pixels are applied";
            const auto& pixels = picture.GetPixels32();
            const auto wrong = std::mismatch(pixels.begin(), pixels.end(), expected.begin());
            // The index counts along rows: 300 at width 256 is column 44 of row 1.
            EXPECT_EQ(wrong.first, pixels.end()) << what << ": first wrong pixel " << (wrong.first - pixels.begin());
        }
    }
    // The list of counts ends with the refused case, so the refusal is still on after the loop.
    engine::Worker::RefuseThreads(false);
}

TEST_F(Resampler, APortraitTakesItsCentredBand)
{
    engine::Texture picture = CoordinatePicture(600, 800);
    PictureResampler::Thumbnail(picture);
    // The band's first row is (800 - 450) / 2 = 175.
    EXPECT_EQ(picture.GetPixels32().front(), Coordinate(0, 175));
    // Column 255 x 2.34375 is 597.66 and row 199 x 2.25 + 175 is 622.75; both round down.
    EXPECT_EQ(picture.Pixels().At(255, 199), Coordinate(597, 622)) << "the band's last sampled row";
}

TEST_F(Resampler, APictureUnderFourPixelsKeepsOnePixelAndSaysSo)
{
    engine::Log::Capture log;
    engine::Texture picture = CoordinatePicture(1, 1);
    PictureResampler::Thumbnail(picture);
    EXPECT_EQ(picture.Width(), 1);
    EXPECT_EQ(picture.Height(), 1);
    EXPECT_EQ(picture.GetPixels32().front(), Coordinate(0, 0));
    // Stops the test here if nothing was logged, as the next line reads the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("under 4 pixels"), std::string::npos);
}

TEST_F(Resampler, BlendUnclampedGoesPastItsEnds)
{
    const engine::Rgba a {0, 10, 20, 255}, b {100, 110, 120, 255};
    EXPECT_EQ(PictureResampler::BlendUnclamped(a, b, 0.5f), (engine::Rgba {50, 60, 70, 255}));
    // At 1.5 red is 0 + 100 x 1.5 = 150, beyond b's 100; alpha stays 255 because both ends share
    // it.
    EXPECT_EQ(PictureResampler::BlendUnclamped(a, b, 1.5f), (engine::Rgba {150, 160, 170, 255}));
}

} // namespace
