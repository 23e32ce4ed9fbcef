/*
 * Turns a UTF-8 string into positioned, coloured glyphs grouped in lines. Build decodes the text
 * and walks it once: colour codes change a stack of colours, each printed character is placed at a
 * pen position, and a line is closed at a line break or when the next character would pass the
 * wrap width. Lines are consecutive runs of one glyph list, so EndLine finds a line's start from
 * the line before it. The height limit is applied last, on finished lines, and Size measures what
 * is left.
 */
#include "engine/ui/UiTextLayout.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace engine {

namespace {

// Rounding in the advances must not push a line that fits exactly onto two lines.
constexpr float Slack = 0.01f;

// Wrapping prefers to break after one of these; a no-break space is not among them and counts as
// part of its word.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

int HexDigit(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    return -1;
}

// The length of the markup code at text[i] (a '['), with the colour stack updated; 0 when the bracket
// starts no code and prints as itself. A code with six digits keeps the current alpha.
size_t ReadCode(std::u32string_view text, size_t i, std::vector<Rgba>& colors)
{
    // A surplus "[-]" is still consumed but leaves the base colour in place, so colors.back()
    // stays valid.
    if (text.substr(i, 3) == U"[-]") {
        if (colors.size() > 1)
            colors.pop_back();
        return 3;
    }
    for (const size_t digits : {size_t(6), size_t(8)}) {
        // The closing bracket must lie inside the text: for "[ff0000]" at 0 it is at index 7 of 8
        // characters.
        if (i + digits + 1 >= text.size() || text[i + digits + 1] != U']')
            continue;
        uint32_t value = 0;
        bool hex = true;
        for (size_t k = 1; hex && k <= digits; ++k) {
            const int d = HexDigit(text[i + k]);
            hex = d >= 0;
            value = value * 16 + uint32_t(std::max(d, 0));
        }
        if (!hex)
            continue;
        Rgba color = colors.back();
        // Eight digits carry alpha in the low byte: "[ff800040]" gives alpha 64/255, and the shift
        // leaves ff8000 for the other three.
        if (digits == 8) {
            color.a = float(value & 0xFF) / 255.0f;
            value >>= 8;
        }
        color.r = float((value >> 16) & 0xFF) / 255.0f;
        color.g = float((value >> 8) & 0xFF) / 255.0f;
        color.b = float(value & 0xFF) / 255.0f;
        colors.push_back(color);
        return digits + 2;
    }
    return 0;
}

} // namespace

size_t UiTextLayout::MarkupCodeLength(std::u32string_view text, size_t i)
{
    if (i >= text.size() || text[i] != U'[')
        return 0;
    // ReadCode reads the top of the stack and may push onto it, so it gets a throwaway stack that
    // is not empty.
    std::vector<Rgba> colors {Rgba {1, 1, 1, 1}};
    return ReadCode(text, i, colors);
}

void UiTextLayout::Clear()
{
    settings = {};
    glyphs.clear();
    lines.clear();
}

void UiTextLayout::Build(const Font& font, std::string_view text, const Settings& newSettings)
{
    Clear();
    settings = newSettings;
    if (text.empty())
        return;
    Font::DecodeUtf8(text, chars);
    colors.assign(1, settings.color);
    size_t lineStart = 0;
    constexpr size_t NoBlank = SIZE_MAX;
    size_t lastBlank = NoBlank;
    float x = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (settings.markup && c == U'[')
            if (const size_t length = ReadCode(chars, i, colors)) {
                i += length - 1;
                continue;
            }
        // Skipped so that "\r\n" makes a single line break.
        if (c == U'\r')
            continue;
        if (c == U'\n') {
            EndLine(false, glyphs.size(), x);
            lineStart = glyphs.size();
            lastBlank = NoBlank;
            x = 0;
            continue;
        }
        Glyph glyph {c, {}, {}, colors.back(), colors.size() > 1, int(lines.size())};
        float end = x;
        Place(font, glyph, glyphs.size() > lineStart ? &glyphs.back() : nullptr, end);
        // Too wide: the line breaks after its last blank (the word moves down), or, in a word longer
        // than the line, before this character.
        while (settings.wrapWidth > 0 && !IsBlank(c) && glyphs.size() > lineStart && end > settings.wrapWidth + Slack) {
            // With advances of 10 and a wrap width of 50, the second b of "aaa bbb" would end at
            // 60. The break falls after the blank, so the first b is laid again from 0 on the next
            // line and the second ends at 20. A character wider than the whole line stays alone on
            // its line, because the loop needs an earlier glyph there.
            const size_t breakAt = lastBlank != NoBlank ? lastBlank + 1 : glyphs.size();
            EndLine(true, breakAt, x);
            lineStart = breakAt;
            lastBlank = NoBlank;
            x = 0;
            // Placed anew rather than shifted: the first moved glyph loses the kerning and spacing
            // to the blank before it.
            for (size_t k = breakAt; k < glyphs.size(); ++k) {
                glyphs[k].line = int(lines.size());
                Place(font, glyphs[k], k > breakAt ? &glyphs[k - 1] : nullptr, x);
            }
            glyph.line = int(lines.size());
            end = x;
            Place(font, glyph, glyphs.size() > lineStart ? &glyphs.back() : nullptr, end);
        }
        x = end;
        if (IsBlank(c))
            lastBlank = glyphs.size();
        glyphs.push_back(glyph);
    }
    // Closed even when it has no glyphs, so a text that ends in a line break has an empty last
    // line.
    EndLine(false, glyphs.size(), x);
    if (settings.maxHeight > 0)
        DropLinesBelowMaxHeight();
}

void UiTextLayout::Place(const Font& font, Glyph& glyph, const Glyph* previous, float& x) const
{
    const float size = settings.fontSize;
    if (previous)
        x += font.Kerning(previous->character, glyph.character, size) + settings.spacingX;
    const float top = LineTop(glyph.line);
    glyph.origin = Vec2(x, top - font.Ascent(size));
    x += font.Advance(glyph.character, size);
    glyph.rect = {Vec2(glyph.origin.x, top - size), Vec2(x, top)};
}

void UiTextLayout::EndLine(bool wrapped, size_t end, float x)
{
    Line line;
    line.first = lines.empty() ? 0 : lines.back().first + lines.back().count;
    line.count = end - line.first;
    line.width = x;
    // The pen position also counts trailing blanks and any word that moves down, so a wrapped line
    // is measured to its last non-blank glyph, or as 0 when it has none.
    if (wrapped) {
        line.width = 0;
        for (size_t k = end; k > line.first; --k)
            if (!IsBlank(glyphs[k - 1].character)) {
                line.width = glyphs[k - 1].rect.max.x;
                break;
            }
    }
    lines.push_back(line);
}

void UiTextLayout::DropLinesBelowMaxHeight()
{
    // n lines need n font sizes but only n - 1 gaps: with size 32, spacing 4 and a limit of 100,
    // two lines take 68 and a third would reach 104, so two stay.
    size_t keep = 0;
    while (keep < lines.size() &&
        float(keep + 1) * settings.fontSize + float(keep) * settings.spacingY <= settings.maxHeight + Slack)
        ++keep;
    lines.resize(keep);
    glyphs.resize(keep ? lines.back().first + lines.back().count : 0);
}

Vec2 UiTextLayout::Size() const
{
    if (lines.empty())
        return {0, 0};
    float width = 0;
    for (const Line& line : lines)
        width = std::max(width, line.width);
    const float n = float(lines.size());
    return {width, n * settings.fontSize + (n - 1) * settings.spacingY};
}

} // namespace engine
