#pragma once

#include "engine/render/Material.h"
#include "engine/ui/UiTexture.h"

#include <memory>
#include <string>

namespace engine {

// A picture of a canvas: a texture tinted by the widget's colour, optionally drawn through a material
// of its own (a video slot's, whose "_Blend" fades its "_Preview" still into the running video in
// the texture). Content `material` is loaded and copied, so every picture keeps its own values.
class CanvasImage : public UiTexture {
public:
    const std::shared_ptr<Material>& GetMaterial() const { return material; }
    void SetMaterial(std::shared_ptr<Material> value) { material = std::move(value); }

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    void FillQuads(std::vector<UiQuad>& out) const override;

private:
    std::shared_ptr<Material> material;
    // Where the material came from: a copy of the picture loads its own from there.
    std::string materialPath;
};

} // namespace engine
