#pragma once

#include <vector>

namespace engine {
class Texture;
}

namespace game {

// A small convolution over a picture's red, green and blue; pixels outside the picture add nothing.
class ImageFilter {
public:
    int radius = 0;
    // (2 radius + 1)^2 weights, row by row: rows dy = -radius..radius, columns dx = -radius..radius.
    std::vector<float> matrix;

    static ImageFilter CreateBoxBlurFilter(int radius);
    // Weights summing to 0: 1 everywhere, the centre 1 - (2 radius + 1)^2.
    static ImageFilter CreateEdgeFilter(int radius);
    static ImageFilter CreateVerticalEdgeFilter();
    static ImageFilter CreateHorizontalEdgeFilter();
    static ImageFilter CreateDiagonalEdgeFilter();

    // Writes (|red sum|, |green sum|, |blue sum|, 1) of from_tex into to_tex (of equal size) and uploads
    // it; refused, logged, when the sizes differ.
    void ApplyToImage(const engine::Texture& from_tex, engine::Texture& to_tex) const;
};

} // namespace game
