#pragma once

#include "engine/render/Renderer.h"

#include <string>

namespace engine {

class FieldWriter;

// Text drawn in the scene as a flat block in the node's xy plane. The widget toolkit owns the real
// font, so the block is measured here by a fixed advance: each line is CharacterSize x FontSize / 10
// world units high and each character half as wide.
class TextMesh : public Renderer {
public:
    // Row by row from the top, so the column is the value mod 3 and the row the value / 3.
    enum class Anchor {
        UpperLeft, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight
    };
    enum class Alignment { Left, Center, Right };

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    int FontSize() const { return fontSize; }
    void SetFontSize(int value) { fontSize = value; }
    float CharacterSize() const { return characterSize; }
    void SetCharacterSize(float value) { characterSize = value; }
    float LineSpacing() const { return lineSpacing; }
    void SetLineSpacing(float value) { lineSpacing = value; }
    Rgba Color() const { return color; }
    void SetColor(Rgba value) { color = value; }
    Anchor GetAnchor() const { return anchor; }
    void SetAnchor(Anchor value) { anchor = value; }
    Alignment GetAlignment() const { return alignment; }
    void SetAlignment(Alignment value) { alignment = value; }

    float LineHeight() const { return characterSize * float(fontSize) * 0.1f; }
    // Width of the longest line (in characters, not bytes) and height of all lines, in local units.
    Vec2 Size() const;
    // The text block in the node's frame, placed by the anchor.
    Bounds LocalBounds() const;
    Bounds WorldBounds() const override;

    // The renderer's fields plus "text", "fontSize", "characterSize", "lineSpacing", "color",
    // "anchor" (e.g. "MiddleCenter"), "alignment" ("Left", "Center", "Right").
    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

private:
    std::string text;
    int fontSize = 13;
    float characterSize = 1;
    float lineSpacing = 1;
    Rgba color {1, 1, 1, 1};
    Anchor anchor = Anchor::UpperLeft;
    Alignment alignment = Alignment::Left;
};

} // namespace engine
