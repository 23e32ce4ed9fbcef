#pragma once

#include "engine/ui/UiRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// A TrueType or OpenType font read with FreeType. Sizes are line heights in UI units: a font of size 32
// lays lines 32 units apart, its ascent and descent filling that height. Glyphs are rasterised on first
// use into one alpha atlas that the window backend uploads whenever AtlasVersion changes.
class Font {
public:
    // A file name alone is looked up in the system's font folder when the content folder lacks it.
    static constexpr const char* SystemFolder = "/usr/share/fonts";
    static constexpr const char* DefaultPath = "DejaVuSans.ttf";
    // The atlas holds glyphs rasterised at this line height in pixels and scales them to any size.
    static constexpr int AtlasLineHeight = 48;
    static constexpr int AtlasWidth = 1024;
    // Glyphs drawn smaller than the atlas are sampled from its mip levels, up to this one (1/8 of the
    // size); the gap between glyphs keeps a level's texels from taking ink of a neighbour.
    static constexpr int AtlasMipLevels = 3;
    static constexpr int AtlasPadding = 2 << AtlasMipLevels;

    // One font per file, kept until Reset; null (logged) when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path);
    static std::shared_ptr<Font> Default();
    static void Reset();

    struct Key {
    private:
        friend class Font;
        Key() = default;
    };
    Font(Key, std::string path, std::string bytes);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return path; }

    // Metrics in UI units at a font size.
    float Ascent(float size) const { return float(ascent) * Scale(size); }
    float Descent(float size) const { return float(descent) * Scale(size); }
    float Advance(char32_t c, float size) const;
    float Kerning(char32_t left, char32_t right, float size) const;
    // The width of one line of plain text: advances, kerning and spacing between characters.
    float LineWidth(std::u32string_view text, float size, float spacing = 0) const;

    // A glyph in the atlas: its texture rectangle, and its box relative to the pen position for a size
    // of 1 (multiply by the font size), both the ink with a margin of empty atlas round it. Rasterised
    // the first time it is asked for.
    struct AtlasGlyph {
        UiRect uv;
        UiRect box;
        bool empty = true;
    };
    const AtlasGlyph& Rasterize(char32_t c);
    int AtlasHeight() const { return atlasHeight; }
    // One byte of coverage per pixel, rows from the top of the atlas down (v = 1 is the top row).
    const std::vector<uint8_t>& AtlasPixels() const { return atlasPixels; }
    uint32_t AtlasVersion() const { return atlasVersion; }

    // Code points of UTF-8 text; a malformed sequence reads as U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);
    // The same into out, emptied first, so a buffer kept between calls allocates nothing once grown.
    static void DecodeUtf8(std::string_view text, std::u32string& out);

private:
    struct Info;
    struct GlyphMetrics {
        uint32_t index = 0;
        int advance = 0; // font units
    };

    float Scale(float size) const { return size / float(ascent - descent); }
    const GlyphMetrics& Metrics(char32_t c) const;
    bool Grow();

    std::string path;
    std::string bytes;
    std::unique_ptr<Info> info;
    int ascent = 1;
    int descent = 0;
    mutable std::unordered_map<char32_t, GlyphMetrics> metrics;
    mutable std::unordered_map<uint64_t, int> kerning;

    std::unordered_map<char32_t, AtlasGlyph> atlasGlyphs;
    std::vector<uint8_t> atlasPixels;
    int atlasHeight = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    uint32_t atlasVersion = 0;
};

} // namespace engine
