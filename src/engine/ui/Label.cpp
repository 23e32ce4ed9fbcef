#include "engine/ui/Label.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <algorithm>

namespace engine {

namespace {

// How close the printed text must come to the rect for Shrink to stop shrinking.
constexpr float FitSlack = 0.01f;

} // namespace

void Label::SetText(std::string_view value)
{
    if (value == text)
        return;
    text.assign(value);
    dirty = true;
}

void Label::SetFont(std::shared_ptr<Font> value)
{
    font = std::move(value);
    dirty = true;
}

void Label::SetFontSize(float size)
{
    fontSize = std::max(size, 1.0f);
    dirty = true;
}

void Label::SetAlignment(Alignment value)
{
    alignment = value;
    dirty = true;
}

void Label::SetVerticalAlignment(VerticalAlignment value)
{
    verticalAlignment = value;
    dirty = true;
}

void Label::SetOverflow(Overflow value)
{
    overflow = value;
    dirty = true;
}

void Label::SetMaxWidth(float width)
{
    maxWidth = width;
    dirty = true;
}

void Label::SetSpacing(Vec2 value)
{
    spacing = value;
    dirty = true;
}

void Label::SetMarkup(bool value)
{
    markup = value;
    dirty = true;
}

Vec2 Label::PrintedSize() const
{
    Layout();
    return layout.Size();
}

float Label::PrintedFontSize() const
{
    Layout();
    return printedFontSize;
}

int Label::LineCount() const
{
    Layout();
    return int(layout.Lines().size());
}

const std::vector<UiRect>& Label::GlyphPositions() const
{
    Layout();
    return glyphRects;
}

const std::vector<UiTextLayout::Glyph>& Label::Glyphs() const
{
    Layout();
    return glyphs;
}

Vec2 Label::LabelToLocal(Vec2 point) const
{
    const Vec2 size = Size();
    return point + Vec2(-Pivot().x * size.x, (1.0f - Pivot().y) * size.y);
}

void Label::Layout() const
{
    if (!dirty)
        return;
    // Cleared first: the size asked for below must not lay out again.
    dirty = false;
    layout.Clear();
    printedFontSize = fontSize;
    const auto face = font ? font : Font::Default();
    if (face)
        BuildFitting(face, Size());
    Align();
}

void Label::BuildFitting(const std::shared_ptr<Font>& face, Vec2 box) const
{
    UiTextLayout::Settings settings;
    settings.fontSize = fontSize;
    settings.spacingX = spacing.x;
    settings.spacingY = spacing.y;
    settings.markup = markup;
    switch (overflow) {
    case Overflow::ResizeFreely:
        settings.wrapWidth = maxWidth;
        layout.Build(*face, text, settings);
        AssignSize(layout.Size());
        break;
    case Overflow::ResizeHeight:
        settings.wrapWidth = box.x;
        layout.Build(*face, text, settings);
        AssignSize({box.x, layout.Size().y});
        break;
    case Overflow::Clamp:
        settings.wrapWidth = box.x;
        settings.maxHeight = box.y;
        layout.Build(*face, text, settings);
        break;
    case Overflow::Shrink:
        settings.wrapWidth = box.x;
        for (;;) {
            layout.Build(*face, text, settings);
            const Vec2 printed = layout.Size();
            if ((printed.x <= box.x + FitSlack && printed.y <= box.y + FitSlack) || settings.fontSize <= 1)
                break;
            settings.fontSize = std::max(1.0f, settings.fontSize - 1.0f);
        }
        break;
    }
    printedFontSize = settings.fontSize;
}

void Label::Align() const
{
    const Vec2 box = Size();
    const Vec2 printed = layout.Size();
    const float free = box.y - printed.y;
    const float dy = verticalAlignment == VerticalAlignment::Top ? 0 : verticalAlignment == VerticalAlignment::Middle ? -free * 0.5f : -free;
    glyphs = layout.Glyphs();
    glyphRects.clear();
    glyphRects.reserve(glyphs.size());
    for (const auto& line : layout.Lines()) {
        const float room = box.x - line.width;
        const float dx = alignment == Alignment::Left ? 0 : alignment == Alignment::Center ? room * 0.5f : room;
        for (size_t i = line.first; i < line.first + line.count; ++i) {
            auto& glyph = glyphs[i];
            glyph.origin += Vec2(dx, dy);
            glyph.rect.min += Vec2(dx, dy);
            glyph.rect.max += Vec2(dx, dy);
            glyphRects.push_back(glyph.rect);
        }
    }
}

void Label::FillQuads(std::vector<UiQuad>& out) const
{
    Layout();
    const auto face = font ? font : Font::Default();
    if (!face)
        return;
    const Rgba tint = FinalColor();
    const Vec2 toLocal = LabelToLocal({0, 0});
    for (const auto& glyph : glyphs) {
        const Font::AtlasGlyph& image = face->Rasterize(glyph.character);
        if (image.empty)
            continue;
        const Vec2 at = glyph.origin + toLocal;
        const UiRect box {at + image.box.min * printedFontSize, at + image.box.max * printedFontSize};
        const Rgba color = glyph.markupColor ? Rgba {glyph.color.r, glyph.color.g, glyph.color.b, glyph.color.a * tint.a} : tint;
        out.push_back(MakeQuad(box, image.uv, color));
    }
}

void Label::ReadFields(FieldReader& f)
{
    Widget::ReadFields(f);
    f.Read("text", text);
    std::string fontPath;
    if (!f.ReadShared("font", font) && f.Read("font", fontPath)) {
        font = Font::Load(fontPath);
        if (!font)
            f.Report("font", "'" + fontPath + "' cannot be used; the label prints with the default font");
    }
    if (f.Read("fontSize", fontSize))
        fontSize = std::max(fontSize, 1.0f);
    f.ReadEnum("alignment", alignment, {{"Left", Alignment::Left}, {"Center", Alignment::Center}, {"Right", Alignment::Right}});
    f.ReadEnum("verticalAlignment", verticalAlignment,
        {{"Top", VerticalAlignment::Top}, {"Middle", VerticalAlignment::Middle}, {"Bottom", VerticalAlignment::Bottom}});
    f.ReadEnum("overflow", overflow,
        {{"ResizeFreely", Overflow::ResizeFreely}, {"ResizeHeight", Overflow::ResizeHeight}, {"Shrink", Overflow::Shrink},
            {"Clamp", Overflow::Clamp}});
    f.Read("maxWidth", maxWidth);
    f.Read("spacing", spacing);
    f.Read("markup", markup);
    dirty = true;
}

void Label::WriteFields(FieldWriter& f) const
{
    Widget::WriteFields(f);
    f.Write("text", text);
    if (font)
        f.WriteShared("font", font);
    f.Write("fontSize", fontSize);
    f.WriteEnum("alignment", alignment, {{"Left", Alignment::Left}, {"Center", Alignment::Center}, {"Right", Alignment::Right}});
    f.WriteEnum("verticalAlignment", verticalAlignment,
        {{"Top", VerticalAlignment::Top}, {"Middle", VerticalAlignment::Middle}, {"Bottom", VerticalAlignment::Bottom}});
    f.WriteEnum("overflow", overflow,
        {{"ResizeFreely", Overflow::ResizeFreely}, {"ResizeHeight", Overflow::ResizeHeight}, {"Shrink", Overflow::Shrink},
            {"Clamp", Overflow::Clamp}});
    f.Write("maxWidth", maxWidth);
    f.Write("spacing", spacing);
    f.Write("markup", markup);
}

} // namespace engine
