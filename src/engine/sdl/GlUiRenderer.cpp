#include "engine/sdl/GlUiRenderer.h"

#include "engine/scene/Node.h"
#include "engine/sdl/GlShaderLibrary.h"
#include "engine/sdl/GlTextureCache.h"
#include "engine/ui/CanvasImage.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"

#include <epoxy/gl.h>

#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

void GlUiRenderer::Draw(GlTextureCache& textures, int width, int height)
{
    // A second pass sees the grown atlas; a third is never needed, as nothing new is rasterised.
    for (int pass = 0; pass < 2; ++pass) {
        vertices.clear();
        indices.clear();
        batches.clear();
        quads = 0;
        bool settled = true;
        for (const UiRoot* root : UiRoot::Roots())
            settled = Collect(*root, textures) && settled;
        if (settled)
            break;
    }
    if (batches.empty())
        return;
    geometry.Upload(vertices, indices, true);

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Vec2 half = UiRoot::ScreenSizeUi() * 0.5f;
    SetCamera(videoShader, half);
    SetCamera(shader, half);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& batch : batches) {
        if (batch.clip.on) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(batch.clip.x, batch.clip.y, batch.clip.width, batch.clip.height);
        } else
            glDisable(GL_SCISSOR_TEST);
        if (batch.blended) {
            DrawBlended(batch, textures);
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        geometry.DrawTriangles(batch.first, batch.count);
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
}

void GlUiRenderer::SetCamera(GlShader& program, Vec2 half)
{
    program.program.Use();
    // Vertices are already in the root's space; the UI camera only scales them to the screen.
    program.program.Set("uViewProjection", glm::ortho(-half.x, half.x, -half.y, half.y, -1.0f, 1.0f));
    program.program.Set("uModel", Mat4(1));
    program.program.Set("uNormalMatrix", glm::mat3(1));
    program.program.Set("_Color", Vec4(1));
    program.program.Set("_MainTex", 0);
}

void GlUiRenderer::DrawBlended(const Batch& batch, GlTextureCache& textures)
{
    const Material& material = *batch.blended->GetMaterial();
    GlProgram& program = videoShader.program;
    program.Use();
    program.Set("_Preview", 1);
    program.Set("_Blend", material.GetFloat("_Blend"));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures.Get(material.GetTexture("_Preview")));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    geometry.DrawTriangles(batch.first, batch.count);
    shader.program.Use();
}

const CanvasImage* GlUiRenderer::BlendedOf(const Widget& widget)
{
    const auto* image = dynamic_cast<const CanvasImage*>(&widget);
    return image && image->GetMaterial() && image->GetMaterial()->Shader() == VideoBlendShader ? image : nullptr;
}

bool GlUiRenderer::Collect(const UiRoot& root, GlTextureCache& textures)
{
    bool settled = true;
    const Mat4 toRoot = root.GetNode().WorldToLocal();
    for (const Widget* widget : root.DrawOrder()) {
        const auto* label = dynamic_cast<const Label*>(widget);
        const auto font = label ? (label->GetFont() ? label->GetFont() : Font::Default()) : nullptr;
        const int atlasHeight = font ? font->AtlasHeight() : 0;
        const std::vector<UiQuad> widgetQuads = widget->Quads();
        if (font && font->AtlasHeight() != atlasHeight)
            settled = false;
        if (widgetQuads.empty())
            continue;
        // The quads first: a label rasterises its glyphs there, which may grow the atlas it samples.
        const unsigned texture = TextureOf(*widget, textures);
        const Clip clip = ClipOf(*widget, root);
        if (clip.on && (clip.width <= 0 || clip.height <= 0))
            continue;
        const CanvasImage* blended = BlendedOf(*widget);
        if (blended || batches.empty() || batches.back().blended || batches.back().texture != texture ||
            !(batches.back().clip == clip))
            batches.push_back({texture, clip, indices.size(), 0, blended});
        const Mat4 toUi = toRoot * widget->GetNode().LocalToWorld();
        for (const UiQuad& quad : widgetQuads) {
            const auto base = uint32_t(vertices.size());
            const Rgba8 colour = ToRgba8(quad.color);
            for (size_t corner = 0; corner < 4; ++corner) {
                const Vec4 at = toUi * Vec4(quad.position[corner], 0, 1);
                vertices.push_back({Vec3(at.x, at.y, 0), Vec3(0), quad.uv[corner], colour});
            }
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            batches.back().count += 6;
            ++quads;
        }
    }
    return settled;
}

unsigned GlUiRenderer::TextureOf(const Widget& widget, GlTextureCache& textures)
{
    if (const auto* label = dynamic_cast<const Label*>(&widget))
        return textures.Get(label->GetFont() ? label->GetFont() : Font::Default());
    if (const auto* sprite = dynamic_cast<const Sprite*>(&widget))
        return sprite->GetAtlas() ? textures.Get(Texture::Load(sprite->GetAtlas()->TexturePath())) : textures.White();
    if (const auto* picture = dynamic_cast<const UiTexture*>(&widget))
        return textures.Get(picture->GetTexture());
    return textures.White();
}

GlUiRenderer::Clip GlUiRenderer::ClipOf(const Widget& widget, const UiRoot& root)
{
    Clip clip;
    Vec2 lo(0), hi(0);
    for (const Panel* panel = widget.GetPanel(); panel; panel = panel->ParentPanel()) {
        if (!panel->Clipping())
            continue;
        Vec2 panelLo(1e9f), panelHi(-1e9f);
        for (const Vec3& corner : panel->WorldCorners()) {
            const Vec2 screen = root.WorldToScreen(corner);
            panelLo = glm::min(panelLo, screen);
            panelHi = glm::max(panelHi, screen);
        }
        lo = clip.on ? glm::max(lo, panelLo) : panelLo;
        hi = clip.on ? glm::min(hi, panelHi) : panelHi;
        clip.on = true;
    }
    if (clip.on) {
        clip.x = int(std::floor(lo.x));
        clip.y = int(std::floor(lo.y));
        clip.width = std::max(0, int(std::ceil(hi.x)) - clip.x);
        clip.height = std::max(0, int(std::ceil(hi.y)) - clip.y);
    }
    return clip;
}

} // namespace engine
