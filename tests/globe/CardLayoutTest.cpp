/*
 * Checks how a question card fits its parts to the screen and how a text's shadow sprite gets its
 * size. The card comes from a template in the fixtures folder; its sizes and positions are read
 * back by node path after AutoLayout and AutoOptionPlacer have run, called directly or through the
 * layout hook. The shadow checks build a label with a sprite beneath it by hand and compare the
 * sprite with the label's printed size.
 */
#include "globe/AutoLayout.h"
#include "globe/AutoOptionPlacer.h"
#include "globe/AutoSizeTextShadow.h"
#include "globe/GlobeComponents.h"

#include "TestRuntime.h"

#include "core/Hook.h"
#include "core/LayoutHooks.h"

#include "engine/platform/Device.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"

#include <cmath>
#include <memory>
#include <utility>
#include <string>

using engine::Vec2;
using engine::Vec3;
using game::AutoLayout;
using game::AutoOptionPlacer;

namespace {

class CardLayout : public TestRuntime {
protected:
    CardLayout()
    {
        // The component types are registered and the content root is set before the template is
        // built, because the template itself brings the AutoLayout and AutoOptionPlacer that the
        // tests fetch from it.
        game::RegisterGlobeComponents();
        engine::Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/globe");
        card = engine::Resources::Instantiate("templates/QuestionCard");
        layout = card->GetComponent<AutoLayout>();
    }
    ~CardLayout() override { engine::UiRoot::Reset(); }

    // The path has to exist in the template, as the result of Find is dereferenced at once; Size
    // also needs a Widget on that node.
    engine::Node& Node(std::string_view path) const { return *card->GetNode().Find(path); }
    Vec2 Size(std::string_view path) const { return Node(path).Object().GetComponent<engine::Widget>()->Size(); }

    engine::SceneObject* card = nullptr;
    AutoLayout* layout = nullptr;
};

TEST_F(CardLayout, ThePictureBoxTakesThePicturesProportionsWithinItsLimits)
{
    struct Case {
        int pictureWidth, pictureHeight;
        Vec2 picture, frame;
        float pivotY;
    };
    // The picture is the largest of its proportions within 1116 x 1336: 400 x 800 reaches the
    // height limit and becomes 1336 / 2 = 668 wide, 1600 x 800 reaches the width limit and becomes
    // 1116 / 2 = 558 high. The frame adds 128 to the width and 138 to the height in both cases.
    const Case cases[] = {
        {400, 800, {668, 1336}, {796, 1474}, -11}, // tall: full height
        {1600, 800, {1116, 558}, {1244, 696}, 0},  // wide: full width
    };
    ASSERT_NE(layout, nullptr);
    layout->Init();
    EXPECT_EQ(Node("SLIDE/QuestionAndAnswers/QuestionPivot/QuestionFrame").LocalPosition(), Vec3(0, 0, 0));
    for (const Case& c : cases) {
        // One card serves both cases, so the refresh must work everything out again from the new
        // picture and keep nothing of the previous one.
        layout->SetPicture(std::make_shared<engine::Texture>(c.pictureWidth, c.pictureHeight));
        layout->RefreshLayout(2048, 1536);
        EXPECT_EQ(card->GetComponent<engine::Widget>()->Size(), Vec2(2048, 1536));
        EXPECT_EQ(Size("SLIDE/PIVOT_PICTURE/PictureFrame/PIVOT_FLOAT/Picture"), c.picture) << c.pictureWidth;
        EXPECT_EQ(Size("SLIDE/PIVOT_PICTURE/PictureFrame/PIVOT_FLOAT/FRAME_LO"), c.frame) << c.pictureWidth;
        EXPECT_EQ(Node("SLIDE/PIVOT_PICTURE/PictureFrame/PIVOT_FLOAT/Picture").LocalPosition(), Vec3(-14, 16, 0));
        EXPECT_EQ(Node("SLIDE/PIVOT_PICTURE").LocalPosition(), Vec3(-366, c.pivotY, 0));
    }
    // Taking the picture away hides its floating part at once, with no refresh in between.
    layout->SetPicture(nullptr);
    EXPECT_FALSE(Node("SLIDE/PIVOT_PICTURE/PictureFrame/PIVOT_FLOAT").Object().ActiveSelf());
}

TEST_F(CardLayout, AnswerButtonsFillTheGridUpToTheirWidestSize)
{
    struct Case {
        float screenWidth;
        float button, x;
    };
    // Below 4:3 the card keeps the 4:3 layout and shrinks as a whole.
    const Case cases[] = {{2730, 768, 400}, {2048, 768, 400}, {1280, 768, 400}};
    // Two diagonal options cover both columns and both rows. Their nodes lie 800 apart across and
    // 212 apart down, which leaves 32 units between buttons of 768 x 180.
    auto& upperLeft = *Node("SLIDE/QuestionAndAnswers/Option1/Button").Object().GetComponent<AutoOptionPlacer>();
    auto& lowerRight = *Node("SLIDE/QuestionAndAnswers/Option4/Button").Object().GetComponent<AutoOptionPlacer>();
    for (const Case& c : cases) {
        upperLeft.PlaceNow(c.screenWidth, 1536);
        lowerRight.PlaceNow(c.screenWidth, 1536);
        EXPECT_EQ(Size("SLIDE/QuestionAndAnswers/Option1/Button"), Vec2(c.button, 180)) << c.screenWidth;
        EXPECT_EQ(Node("SLIDE/QuestionAndAnswers/Option1").LocalPosition(), Vec3(-c.x, -392, 0));
        EXPECT_EQ(Node("SLIDE/QuestionAndAnswers/Option4").LocalPosition(), Vec3(c.x, -604, 0));
    }
}

TEST_F(CardLayout, TheMenusResizeCallsReachTheCardsOfTheScene)
{
    auto* hooks = game::Hook<game::LayoutHooks>::Get();
    ASSERT_NE(hooks, nullptr);
    layout->Init();
    layout->SetPicture(std::make_shared<engine::Texture>(400, 800));
    engine::Device::SetScreenSize({1280, 1536});
    hooks->RefreshLayouts();
    hooks->PlaceAnswerOptions();
    hooks->CropPictures();
    // A screen narrower than 4:3 (here 1280 wide in the card's units) gets the 4:3 card shrunk to its
    // width, the backdrop still reaching from top to bottom.
    EXPECT_EQ(card->GetComponent<engine::Widget>()->Size(), Vec2(2048, 2457));
    // The scale is 1280 / 2048 = 0.625. The height above is 1536 / 0.625 = 2457.6 with the
    // fraction dropped.
    EXPECT_FLOAT_EQ(card->GetNode().LocalScale().x, 0.625f);
    EXPECT_EQ(Size("SLIDE/QuestionAndAnswers/Option1/Button"), Vec2(768, 180));
    // The picture keeps the size it has on a 1536 high card, although the card is now 2457 high.
    EXPECT_EQ(Node("SLIDE/PIVOT_PICTURE/PictureFrame/PIVOT_FLOAT/Picture").Object().GetComponent<engine::Widget>()->Size(), Vec2(668, 1336));

    // Widening the screen again has to undo the shrinking, so the scale must return to 1 and not
    // stay at 0.625.
    engine::Device::SetScreenSize({2730, 1536});
    hooks->RefreshLayouts();
    EXPECT_EQ(card->GetComponent<engine::Widget>()->Size(), Vec2(2730, 1536));
    EXPECT_FLOAT_EQ(card->GetNode().LocalScale().x, 1.0f);
}

class TextShadow : public TestRuntime {
protected:
    TextShadow()
    {
        auto& text = engine::SceneObject::Create("LBL");
        label = &text.AddComponent<engine::Label>();
        label->SetText("Paris");
        // The shadow hangs below the label's node. This parent link is the one tie between them,
        // since the label is not handed to the shadow component.
        auto& back = engine::SceneObject::Create("SHADOW", &text.GetNode());
        sprite = &back.AddComponent<engine::Sprite>();
        shadow = &back.AddComponent<game::AutoSizeTextShadow>();
    }

    engine::Label* label = nullptr;
    engine::Sprite* sprite = nullptr;
    game::AutoSizeTextShadow* shadow = nullptr;
};

TEST_F(TextShadow, TheSpriteTakesTheTextsSizeTimesItsMultipliersRoundedHalfToEven)
{
    // Each side is the printed size times its multiplier plus twice its margin, one margin for
    // each end.
    shadow->margin_times_x = 1;
    shadow->margin_times_y = 2;
    shadow->margin_plus_x = 0.25f; // adds 0.5: a printed width ending in .5 or .0 shows the rounding
    shadow->AutoSizeNow(true);
    const Vec2 printed = label->PrintedSize();
    EXPECT_EQ(sprite->Width(), std::nearbyint(printed.x + 0.5f));
    EXPECT_EQ(sprite->Height(), std::nearbyint(2 * printed.y));

    shadow->margin_plus_x = 0;
    shadow->margin_plus_y = 0;
    shadow->margin_times_x = 1;
    shadow->margin_times_y = 1;
    // The sprite's size is divided by the shadow's own scale, so that it still covers the text on
    // screen: a printed height of 40 gives 20 at scale 2.
    shadow->Object().GetNode().SetLocalScale({2, 2, 1});
    // Unforced, an unchanged text keeps the sprite as it is.
    shadow->AutoSizeNow(false);
    EXPECT_EQ(sprite->Height(), std::nearbyint(2 * printed.y));
    shadow->AutoSizeNow(true);
    EXPECT_EQ(sprite->Height(), std::nearbyint(printed.y / 2));
}

TEST_F(TextShadow, HalvesRoundToTheEvenUnit)
{
    // A 1 x 1 scale and margins that land exactly on halves: 2.5 -> 2 and 3.5 -> 4.
    label->SetText("");
    ASSERT_EQ(label->PrintedSize().x, 0);
    // With a printed width of 0 the multiplier drops out and twice the margin remains. Both values
    // are needed: rounding halves up would also give 4 for 3.5, but 3 for 2.5.
    for (const auto& [plus, expected] : {std::pair {1.25f, 2.0f}, std::pair {1.75f, 4.0f}}) {
        shadow->margin_plus_x = plus;
        shadow->AutoSizeNow(true);
        EXPECT_EQ(sprite->Width(), expected) << plus;
    }
}

} // namespace
