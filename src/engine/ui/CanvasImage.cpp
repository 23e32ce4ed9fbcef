#include "engine/ui/CanvasImage.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace engine {

void CanvasImage::FillQuads(std::vector<UiQuad>& out) const
{
    // A material's still shows before any picture of the video has come.
    if (GetTexture() || (material && material->GetTexture("_Preview")))
        out.push_back(MakeQuad(LocalRect(), UvRect(), FinalColor()));
}

void CanvasImage::ReadFields(FieldReader& f)
{
    UiTexture::ReadFields(f);
    if (f.Read("material", materialPath))
        material = std::make_shared<Material>(*Material::Load(materialPath));
}

void CanvasImage::WriteFields(FieldWriter& f) const
{
    UiTexture::WriteFields(f);
    if (!materialPath.empty())
        f.Write("material", materialPath);
}

} // namespace engine
