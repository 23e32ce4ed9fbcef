/*
 * Fits the question card to the screen and the picture box to the picture. Init must run first,
 * since it finds the picture widget that SetPicture and RefreshLayout use. SetPicture swaps the
 * texture without laying anything out, so RefreshLayout has to follow for the box to take the new
 * proportions.
 */
#include "globe/AutoLayout.h"

#include "engine/platform/Device.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTexture.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr std::string_view QuestionFrame = "SLIDE/QuestionAndAnswers/QuestionPivot/QuestionFrame";
constexpr std::string_view PicturePivot = "SLIDE/PIVOT_PICTURE";
constexpr std::string_view Picture = "SLIDE/PIVOT_PICTURE/PictureFrame/PIVOT_FLOAT/Picture";
constexpr std::string_view FrameBelowPivot = "PictureFrame/PIVOT_FLOAT/FRAME_LO";
constexpr std::string_view PictureBelowPivot = "PictureFrame/PIVOT_FLOAT/Picture";

float Whole(float value) { return std::trunc(value); }

} // namespace

void AutoLayout::Init()
{
    if (engine::Node* frame = Object().GetNode().Find(QuestionFrame))
        frame->SetLocalPosition({0, 0, 0});
    engine::Node* picture = Object().GetNode().Find(Picture);
    // Replaces whatever reference ReadFields loaded, even with an empty one when the picture is
    // not found.
    texImage = engine::Handle<engine::UiTexture>(picture ? picture->Object().GetComponent<engine::UiTexture>() : nullptr);
}

void AutoLayout::SetPicture(std::shared_ptr<engine::Texture> texture)
{
    engine::UiTexture* image = texImage.Get();
    if (!image)
        return;
    // Must be read before the move below, which leaves texture null.
    const bool shown = texture != nullptr;
    image->SetTexture(std::move(texture));
    if (engine::Node* parent = image->Object().GetNode().Parent())
        parent->Object().SetActive(shown);
}

void AutoLayout::RefreshLayout()
{
    const engine::Vec2 screen = engine::Device::ScreenSize();
    RefreshLayout(screen.x, screen.y);
}

// A 1920 x 1080 screen gives 2730 units; a square one would give 1536 and is raised to 2048, with
// CardScale returning 0.75 to make up for it.
float AutoLayout::CardWidth(float width, float height) { return std::max(Whole(width / height * CardHeight), NarrowestCard); }

float AutoLayout::CardScale(float width, float height) { return std::min(width / height * CardHeight / NarrowestCard, 1.0f); }

void AutoLayout::RefreshLayout(float width, float height)
{
    // Also turns away NaN, and keeps the ratio below from dividing by zero.
    if (!(height > 0))
        return;
    const float W = CardWidth(width, height);
    const float scale = CardScale(width, height);
    GetNode().SetLocalScale({scale, scale, 1});
    // A shrunk card's backdrop still covers the screen from top to bottom.
    if (auto* card = Object().GetComponent<engine::Widget>())
        card->SetSize({W, Whole(CardHeight / scale)});

    engine::Node* pivot = Object().GetNode().Find(PicturePivot);
    const engine::UiTexture* image = texImage.Get();
    const engine::Texture* texture = image ? image->GetTexture().get() : nullptr;
    // The card itself is already sized here; only the picture box is left as it was.
    if (!pivot || !texture || texture->Height() <= 0)
        return;
    const float r = float(texture->Width()) / float(texture->Height());
    const float E = W - AnswerColumn - Margin;
    const float maxWidth = E - PictureSpace;
    // Decides which limit binds. With W at 2730, maxWidth is 1798 and the threshold about 1.35: a
    // 3:2 picture fills the width at 1798 x 1198, while a square one fills the height at 1336 x
    // 1336.
    const bool wide = r > maxWidth / MaxPictureHeight;
    const float w = wide ? maxWidth : Whole(r * MaxPictureHeight);
    const float h = wide ? Whole(w / r) : MaxPictureHeight;

    if (engine::Node* frame = pivot->Find(FrameBelowPivot))
        if (auto* sprite = frame->Object().GetComponent<engine::Sprite>())
            sprite->SetSize({w + 128, h + 138});
    if (engine::Node* picture = pivot->Find(PictureBelowPivot)) {
        // The height cancels out, so y is 16 for every picture.
        picture->SetLocalPosition({-14, Whole((h + 138) / 2 - h / 2 - 53), 0});
        if (auto* widget = picture->Object().GetComponent<engine::Widget>())
            widget->SetSize({w, h});
    }
    // Centres the box in the space left of the answer column. As E is W less 732, x comes to -366
    // at any card width.
    pivot->SetLocalPosition({Whole(E / 2 - W / 2), wide ? 0.0f : -11.0f, 0});
}

void AutoLayout::ReadFields(engine::FieldReader& f) { f.Ref("texImage", texImage); }

} // namespace game
