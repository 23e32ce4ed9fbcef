/*
 * Draws one textured quad over the widget's rectangle, and saves and loads the texture with the
 * part of it shown. Without a texture it draws nothing.
 */
#include "engine/ui/UiTexture.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace engine {

void UiTexture::MakePixelPerfect()
{
    // A 256 x 128 texture with uvRect on its left half gives 128 x 128.
    if (texture)
        SetSize(Vec2(float(texture->Width()), float(texture->Height())) * uvRect.Size());
}

void UiTexture::FillQuads(std::vector<UiQuad>& out) const
{
    if (texture)
        out.push_back(MakeQuad(LocalRect(), uvRect, FinalColor()));
}

void UiTexture::ReadFields(FieldReader& f)
{
    Widget::ReadFields(f);
    std::string path;
    // The field may hold a shared texture or a path; the path is tried only when ReadShared finds
    // none.
    if (!f.ReadShared("texture", texture) && f.Read("texture", path))
        texture = Texture::Load(path);
    std::vector<float> uv;
    if (f.Read("uvRect", uv)) {
        if (uv.size() == 4)
            uvRect = UiRect::FromPositionSize(Vec2(uv[0], uv[1]), Vec2(uv[2], uv[3]));
        else
            f.Report("uvRect", "expected [u, v, width, height]");
    }
}

void UiTexture::WriteFields(FieldWriter& f) const
{
    Widget::WriteFields(f);
    if (texture)
        f.WriteShared("texture", texture);
    // Stored as position and size, the form ReadFields expects, not as two corners.
    const Vec2 at = uvRect.min;
    const Vec2 extent = uvRect.max - uvRect.min;
    f.Write("uvRect", std::vector<float> {at.x, at.y, extent.x, extent.y});
}

} // namespace engine
