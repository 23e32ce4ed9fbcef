#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/UiTextLayout.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A widget that prints text with a TrueType font (DejaVu Sans unless set). The font size is the line
// height in UI units. Colour markup "[rrggbb]" ... "[-]" (nested) colours parts of the text and is
// not printed. Overflow decides how text and rect fit:
//   ResizeFreely  the rect takes the printed size; lines wrap only at maxWidth (when above 0);
//   ResizeHeight  lines wrap at the width; the height takes the printed height;
//   Shrink        lines wrap at the width; the font shrinks until the text fits the height;
//   Clamp         lines wrap at the width; lines that do not fit the height are not printed.
class Label : public Widget {
public:
    enum class Alignment { Left, Center, Right };
    enum class VerticalAlignment { Top, Middle, Bottom };
    enum class Overflow { ResizeFreely, ResizeHeight, Shrink, Clamp };

    const std::string& Text() const { return text; }
    // Copied into the label's own text, whose storage is kept: a text typed out letter by letter
    // allocates nothing once it has grown.
    void SetText(std::string_view value);
    const std::shared_ptr<Font>& GetFont() const { return font; }
    void SetFont(std::shared_ptr<Font> value);
    float FontSize() const { return fontSize; }
    void SetFontSize(float size);
    Alignment GetAlignment() const { return alignment; }
    void SetAlignment(Alignment value);
    VerticalAlignment GetVerticalAlignment() const { return verticalAlignment; }
    void SetVerticalAlignment(VerticalAlignment value);
    Overflow GetOverflow() const { return overflow; }
    void SetOverflow(Overflow value);
    float MaxWidth() const { return maxWidth; }
    void SetMaxWidth(float width);
    Vec2 Spacing() const { return spacing; }
    void SetSpacing(Vec2 value);
    bool Markup() const { return markup; }
    void SetMarkup(bool value);

    // The size of the printed text in UI units: its widest line by its lines' height.
    Vec2 PrintedSize() const;
    // The font size after shrinking (the font size unless Overflow is Shrink).
    float PrintedFontSize() const;
    int LineCount() const;
    // One rectangle per printed character (blanks included; line breaks and markup codes excluded) in
    // label space: the origin at the rect's top-left corner, y up, alignment applied.
    const std::vector<UiRect>& GlyphPositions() const;
    // The printed characters, their lines and markup colours (where markupColor is false the label's
    // own colour applies), positioned as GlyphPositions.
    const std::vector<UiTextLayout::Glyph>& Glyphs() const;
    // Label space to the node's space: (x − pivot.x × width, y + (1 − pivot.y) × height).
    Vec2 LabelToLocal(Vec2 point) const;

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    void FillQuads(std::vector<UiQuad>& out) const override;
    void SizeChanged() override { dirty = true; }
    void RefreshSize() const override { Layout(); }

private:
    void Layout() const;
    void BuildFitting(const std::shared_ptr<Font>& face, Vec2 box) const;
    void Align() const;

    std::string text;
    std::shared_ptr<Font> font;
    float fontSize = 32;
    Alignment alignment = Alignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    Overflow overflow = Overflow::ResizeFreely;
    float maxWidth = 0;
    Vec2 spacing {0, 0};
    bool markup = true;

    // The layout, made again on the first question after a change.
    mutable bool dirty = true;
    mutable UiTextLayout layout;
    mutable float printedFontSize = 0;
    mutable std::vector<UiTextLayout::Glyph> glyphs;
    mutable std::vector<UiRect> glyphRects;
};

} // namespace engine
