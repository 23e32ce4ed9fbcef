#pragma once

#include "engine/ui/Atlas.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A widget showing one sprite of an atlas, tinted by the widget's colour: stretched over the rect
// (Simple), 9-sliced by the sprite's borders (Sliced: the corners keep their size, the edges and the
// centre stretch), or partly filled (Filled: from the left, from the bottom, or clockwise from twelve
// o'clock for Radial360; Invert fills from the other side or anticlockwise).
class Sprite : public Widget {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillDirection { Horizontal, Vertical, Radial360 };

    const std::shared_ptr<const Atlas>& GetAtlas() const { return atlas; }
    // Loads the atlas at a resource path; false (logged) when it cannot be loaded.
    bool SetAtlas(std::string_view path);
    void SetAtlas(std::shared_ptr<const Atlas> value);
    const std::string& SpriteName() const { return spriteName; }
    // False, with an error naming the sprite, the atlas and this object, when the atlas has no such
    // sprite; the widget then draws nothing.
    bool SetSprite(std::string_view name);
    // The sprite's entry in the atlas; null when none is set or found.
    const Atlas::Sprite* Info() const { return info; }
    // Left, bottom, right and top borders in UI units.
    Vec4 Border() const;
    // Width and height become the sprite's size in UI units.
    void MakePixelPerfect();

    Type GetType() const { return type; }
    void SetType(Type value) { type = value; }
    FillDirection GetFillDirection() const { return fillDirection; }
    void SetFillDirection(FillDirection value) { fillDirection = value; }
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float amount);
    bool Invert() const { return invert; }
    void SetInvert(bool value) { invert = value; }
    bool FillCenter() const { return fillCenter; }
    void SetFillCenter(bool value) { fillCenter = value; }

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    void FillQuads(std::vector<UiQuad>& out) const override;

private:
    void SlicedQuads(std::vector<UiQuad>& out, Rgba tint) const;
    void FilledQuads(std::vector<UiQuad>& out, Rgba tint) const;
    void RadialQuads(std::vector<UiQuad>& out, Rgba tint) const;

    std::shared_ptr<const Atlas> atlas;
    std::string spriteName;
    const Atlas::Sprite* info = nullptr;
    Type type = Type::Simple;
    FillDirection fillDirection = FillDirection::Horizontal;
    float fillAmount = 1;
    bool invert = false;
    bool fillCenter = true;
};

} // namespace engine
