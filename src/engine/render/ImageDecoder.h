#pragma once

#include "engine/base/Math.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Decodes the picture formats the game ships, PNG (libpng) and JPEG (libjpeg-turbo), from untrusted
// bytes. The header is read first and a picture over the limits is refused before its pixels are
// allocated; every other format is refused. Failures give the reason, never a crash.
class ImageDecoder {
public:
    static constexpr int MaxSide = 8192;
    static constexpr size_t MaxDecodedBytes = size_t(64) << 20;

    struct Size {
        int width = 0;
        int height = 0;
    };
    // RGBA8 pixels, bottom row first.
    struct Picture {
        Size size;
        std::vector<Rgba8> pixels;
    };

    // The picture's size from its header alone, after the limits are checked.
    static std::optional<Size> ReadSize(std::string_view bytes, std::string& reason);
    static std::optional<Picture> Decode(std::string_view bytes, std::string& reason);
};

} // namespace engine
