#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {
class FieldReader;
class Texture;
class UiTexture;
}

namespace game {

// Follows the picture on its object; the crop itself draws nothing (the bars are not used).
class AutoPictureCrop : public engine::Component {
public:
    engine::Handle<engine::UiTexture> texBlackBar;
    engine::Handle<engine::UiTexture> texBlackGradient;
    std::shared_ptr<engine::Texture> lastTex;
    engine::Vec2 lastDimensions {0, 0};

    void CropBasedOnCurrentDimensions() {}

    void ReadFields(engine::FieldReader& f) override;

protected:
    void Tick() override;
};

} // namespace game
