#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string_view>

namespace engine {

// A widget showing a whole texture (or the part uvRect selects), tinted by the widget's colour.
class UiTexture : public Widget {
public:
    const std::shared_ptr<Texture>& GetTexture() const { return texture; }
    void SetTexture(std::shared_ptr<Texture> value) { texture = std::move(value); }
    // The part of the texture shown, in texture coordinates (v up); all of it by default.
    UiRect UvRect() const { return uvRect; }
    void SetUvRect(UiRect value) { uvRect = value; }
    // Width and height become the texture's size in pixels (as UI units).
    void MakePixelPerfect();

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    void FillQuads(std::vector<UiQuad>& out) const override;

private:
    std::shared_ptr<Texture> texture;
    UiRect uvRect {Vec2(0, 0), Vec2(1, 1)};
};

} // namespace engine
