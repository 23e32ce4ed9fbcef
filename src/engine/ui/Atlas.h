#pragma once

#include "engine/ui/UiRect.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sprite atlas: one texture and named rectangles on it, with borders for 9-slicing. Content file
// (JSON): {"texture": "ui/atlas.png", "size": [256, 128], "pixelSize": 1,
//          "sprites": {"name": {"rect": [x, y, w, h], "border": [left, bottom, right, top]}}}.
// Rectangles are in pixels from the image's top-left corner; "size" may be left out when the texture
// file can be read; pixelSize is UI units per atlas pixel.
class Atlas {
public:
    struct Sprite {
        std::string name;
        UiRect pixels; // x, y from the image's top-left, as written
        Vec4 border {0, 0, 0, 0}; // left, bottom, right, top in pixels
        UiRect uv; // texture coordinates, v up
    };

    // The atlas at a resource path, parsed once and kept until Reset; null (logged) when missing or bad.
    static std::shared_ptr<const Atlas> Load(std::string_view path);
    // Parses an atlas file's text; null with the errors logged under the name.
    static std::shared_ptr<const Atlas> Parse(std::string_view text, std::string name);
    static void Reset();

    const std::string& Name() const { return name; }
    // The texture's resource path, as the file gives it.
    const std::string& TexturePath() const { return texturePath; }
    Vec2 TextureSize() const { return textureSize; }
    float PixelSize() const { return pixelSize; }
    const Sprite* Find(std::string_view spriteName) const;
    // In the file's order.
    const std::vector<Sprite>& Sprites() const { return sprites; }

private:
    std::string name;
    std::string texturePath;
    Vec2 textureSize {0, 0};
    float pixelSize = 1;
    std::vector<Sprite> sprites;
    std::map<std::string, size_t, std::less<>> byName;
};

} // namespace engine
