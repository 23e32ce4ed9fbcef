#pragma once

#include "engine/ui/UiRect.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;

// Lays out a text in lines: colour markup, line breaks and word wrap. Positions are in "label space":
// the origin at the top-left of the text block, x to the right, y up (so lines go down to negative y).
// Every printed character makes one glyph, blanks included; line breaks and markup codes make none.
class UiTextLayout {
public:
    struct Settings {
        float fontSize = 32;
        float spacingX = 0; // between characters of a line
        float spacingY = 0; // between lines
        float wrapWidth = 0; // 0: lines break only at line breaks
        float maxHeight = 0; // 0: no limit; else lines that do not fit below it are dropped
        bool markup = true; // "[rrggbb]" / "[rrggbbaa]" push a colour, "[-]" pops it
        Rgba color {1, 1, 1, 1};
    };

    struct Glyph {
        char32_t character = 0;
        UiRect rect; // the character's cell: its advance across, the line's height up
        Vec2 origin {0, 0}; // pen position on the baseline
        Rgba color; // the markup's colour, else the settings' colour
        bool markupColor = false; // a code set the colour
        int line = 0;
    };

    struct Line {
        size_t first = 0; // index of its first glyph
        size_t count = 0;
        float width = 0; // a wrapped line's trailing blanks do not count
    };

    void Build(const Font& font, std::string_view text, const Settings& settings);
    // No text, the lists' storage kept for the next Build.
    void Clear();
    // The length of the colour code that starts at text[i] ("[rrggbb]", "[rrggbbaa]" or "[-]"); 0 when
    // the character there prints as itself. Lets callers count glyphs as Build does.
    static size_t MarkupCodeLength(std::u32string_view text, size_t i);

    const std::vector<Glyph>& Glyphs() const { return glyphs; }
    const std::vector<Line>& Lines() const { return lines; }
    // The widest line by the lines' total height; (0, 0) for an empty text.
    Vec2 Size() const;

private:
    float LineTop(int line) const { return -float(line) * (settings.fontSize + settings.spacingY); }
    void Place(const Font& font, Glyph& glyph, const Glyph* previous, float& x) const;
    void EndLine(bool wrapped, size_t end, float x);
    void DropLinesBelowMaxHeight();

    Settings settings;
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    // Build's scratch, kept so that laying a text out again allocates nothing once they have grown.
    std::u32string chars;
    std::vector<Rgba> colors;
};

} // namespace engine
