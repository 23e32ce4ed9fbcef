/*
 * Remembers which texture the picture on its object shows, and at what size. The shared pointer
 * keeps that texture alive until a different one appears.
 */
#include "globe/AutoPictureCrop.h"

#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiTexture.h"

namespace game {

void AutoPictureCrop::Tick()
{
    const auto* picture = Object().GetComponent<engine::UiTexture>();
    if (!picture || !picture->GetTexture())
        return;
    const std::shared_ptr<engine::Texture>& texture = picture->GetTexture();
    const engine::Vec2 size(float(texture->Width()), float(texture->Height()));
    // The size is compared too, so new dimensions on the same texture object also count as a
    // change.
    if (texture != lastTex || size != lastDimensions) {
        lastTex = texture;
        lastDimensions = size;
    }
}

void AutoPictureCrop::ReadFields(engine::FieldReader& f)
{
    f.Ref("texBlackBar", texBlackBar);
    f.Ref("texBlackGradient", texBlackGradient);
}

} // namespace game
