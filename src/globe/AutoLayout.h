#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {
class FieldReader;
class Texture;
class UiTexture;
}

namespace game {

// The question card's layout: the card spans the screen's width, the picture box sits beside the
// answer column and takes the picture's proportions within its limits. Sizes drop their fractions.
class AutoLayout : public engine::Component {
public:
    static constexpr float CardHeight = 1536;
    static constexpr float AnswerColumn = 700;
    static constexpr float Margin = 32;
    static constexpr float PictureSpace = 200;
    static constexpr float MaxPictureHeight = 1336;
    // Below a 4:3 screen the picture box would shrink to nothing and the answer column run off the
    // screen: the card keeps this width and shrinks as a whole instead.
    static constexpr float NarrowestCard = 2048;

    // The card's width in UI units for a screen of this pixel size, and its scale on that screen.
    static float CardWidth(float width, float height);
    static float CardScale(float width, float height);

    engine::Handle<engine::UiTexture> texImage;

    void Init();
    void SetPicture(std::shared_ptr<engine::Texture> texture);
    // Lays out for the screen's pixel size.
    void RefreshLayout();
    void RefreshLayout(float width, float height);

    void ReadFields(engine::FieldReader& f) override;
};

} // namespace game
