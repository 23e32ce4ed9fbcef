/*
 * Builds square weight matrices and runs them over a picture's pixels. The factories fill in
 * radius and matrix together, and ApplyToImage relies on the two agreeing: it checks the cell
 * count, sums the weighted neighbours of each pixel and stores absolute values. Both members are
 * public, so a matrix set by hand meets the same check.
 */
#include "tools/globebuilder/ImageFilter.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace game {

namespace {

// Expects nine weights, top row of the list being dy = -1; another count is refused later by
// ApplyToImage.
ImageFilter ThreeByThree(std::vector<float> weights)
{
    ImageFilter f;
    f.radius = 1;
    f.matrix = std::move(weights);
    return f;
}

size_t Cells(int radius) { return size_t(2 * radius + 1) * size_t(2 * radius + 1); }

} // namespace

ImageFilter ImageFilter::CreateBoxBlurFilter(int radius)
{
    ImageFilter f;
    f.radius = radius;
    f.matrix.assign(Cells(radius), 1.0f / float(Cells(radius)));
    return f;
}

// With radius 1 there are 9 cells, the centre is index 9 / 2 = 4 and its weight 1 - 9 = -8, so an
// even area gives 0.
ImageFilter ImageFilter::CreateEdgeFilter(int radius)
{
    ImageFilter f;
    f.radius = radius;
    f.matrix.assign(Cells(radius), 1.0f);
    f.matrix[Cells(radius) / 2] = 1.0f - float(Cells(radius));
    return f;
}

// Right column minus left column: a step from 0 to 1 across x sums to 3.
ImageFilter ImageFilter::CreateVerticalEdgeFilter() { return ThreeByThree({-1, 0, 1, -1, 0, 1, -1, 0, 1}); }

ImageFilter ImageFilter::CreateHorizontalEdgeFilter() { return ThreeByThree({-1, -1, -1, 0, 0, 0, 1, 1, 1}); }

ImageFilter ImageFilter::CreateDiagonalEdgeFilter() { return ThreeByThree({0, -1, 0, -1, 0, 1, 0, 1, 0}); }

void ImageFilter::ApplyToImage(const engine::Texture& from_tex, engine::Texture& to_tex) const
{
    const int w = from_tex.Width();
    const int h = from_tex.Height();
    if (to_tex.Width() != w || to_tex.Height() != h || matrix.size() != Cells(radius)) {
        engine::Log::Error("ImageFilter: pictures of different sizes, or a matrix that does not fit its radius");
        return;
    }
    // Sums are read from this copy and collected in out, so from_tex and to_tex may be the same
    // texture.
    const std::vector<engine::Rgba> source = from_tex.GetPixels();
    std::vector<engine::Rgba> out(source.size());
    const int side = 2 * radius + 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    const float weight = matrix[size_t((dy + radius) * side + dx + radius)];
                    const int px = x + dx;
                    const int py = y + dy;
                    // Skipped cells are not made up for by rescaling: a radius 1 box blur keeps 4
                    // of 9 cells in a corner, so white comes out there as 4/9.
                    if (weight == 0 || px < 0 || py < 0 || px >= w || py >= h)
                        continue;
                    const engine::Rgba c = source[size_t(py * w + px)];
                    r += weight * c.r;
                    g += weight * c.g;
                    b += weight * c.b;
                }
            }
            // The sign tells only the direction of an edge, so it is dropped; alpha is set to 1
            // whatever the source held.
            out[size_t(y * w + x)] = {std::abs(r), std::abs(g), std::abs(b), 1};
        }
    }
    to_tex.SetPixels(out);
    to_tex.Apply();
}

} // namespace game
