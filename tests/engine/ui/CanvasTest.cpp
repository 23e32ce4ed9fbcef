#include "TestRuntime.h"

#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasImage.h"
#include "engine/ui/CanvasRect.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PointerRelay.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRoot.h"

#include <cmath>
#include <memory>
#include <string>

using namespace engine;

namespace {

class Canvases : public TestRuntime {
protected:
    Canvases()
    {
        Device::SetScreenSize({1280, 720});
        SceneObject& rootObject = SceneObject::Create("Overlay");
        rootObject.AddComponent<UiRoot>().SetOverlay(true);
        SceneObject& canvasObject = SceneObject::Create("Canvas", &rootObject.GetNode());
        canvasObject.AddComponent<Widget>();
        canvas = &canvasObject.AddComponent<Canvas>();
        canvas->SetReferenceResolution({2048, 1536});
        Step();
    }
    ~Canvases() override
    {
        UiEvents::Reset();
        UiRoot::Reset();
        Input::Reset();
        Button::Reset();
        Device::Reset();
    }

    CanvasRect& Rect(const std::string& name, Node& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin,
        Vec2 offsetMax, Vec2 pivot = {0.5f, 0.5f})
    {
        SceneObject& object = SceneObject::Create(name, &parent);
        object.AddComponent<Widget>();
        auto& rect = object.AddComponent<CanvasRect>();
        rect.SetPivot(pivot);
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetOffsetMin(offsetMin);
        rect.SetOffsetMax(offsetMax);
        return rect;
    }

    static void Tap(Vec2 pixels)
    {
        Input::FeedMouseMove(pixels);
        Input::FeedMouseButton(0, true);
        Input::BeginFrame(Time::realTime, FrameStep);
        UiEvents::Process();
        Input::FeedMouseButton(0, false);
        Input::BeginFrame(Time::realTime, FrameStep);
        UiEvents::Process();
    }

    Canvas* canvas = nullptr;
};

TEST_F(Canvases, TheCanvasSpansTheScreenInUnitsOfItsReferenceResolution)
{
    // Matching the height: 720 pixels are 1536 canvas units, and 1280 are 2730.67.
    EXPECT_NEAR(canvas->ScaleFactor(), 720.0f / 1536, 1e-5f);
    EXPECT_NEAR(canvas->Size().x, 1280 * 1536.0f / 720, 0.01f);
    EXPECT_NEAR(canvas->Size().y, 1536, 0.01f);
    // One canvas unit is one UI unit when the reference height is the UI's.
    EXPECT_NEAR(canvas->GetNode().LocalScale().x, 1, 1e-5f);

    canvas->SetMatch(0);
    EXPECT_NEAR(canvas->ScaleFactor(), 1280.0f / 2048, 1e-5f);
    EXPECT_NEAR(canvas->Size().x, 2048, 0.01f);
    // Halfway blends the two ratios on a logarithmic scale.
    canvas->SetMatch(0.5f);
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(1280.0f / 2048 * 720.0f / 1536), 1e-5f);
}

TEST_F(Canvases, RectanglesFollowTheirAnchorRangeOffsetsAndPivot)
{
    const float w = 1280 * 1536.0f / 720, h = 1536;
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, offsetMin, offsetMax, pivot;
        Vec2 position, size;
    };
    const Case cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {10, 20}, {-30, -40}, {0.5f, 0.5f},
            {-w / 2 + 10 + (w - 40) / 2, -h / 2 + 20 + (h - 60) / 2}, {w - 40, h - 60}},
        {"left strip, pivot on its right edge", {0, 0}, {0, 1}, {0, 0}, {300, 0}, {1, 0.5f}, {-w / 2 + 300, 0},
            {300, h}},
        {"top right corner", {1, 1}, {1, 1}, {-200, -100}, {0, 0}, {1, 1}, {w / 2, h / 2}, {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanvasRect& rect = Rect(c.what, canvas->GetNode(), c.anchorMin, c.anchorMax, c.offsetMin, c.offsetMax, c.pivot);
        EXPECT_NEAR(rect.GetNode().LocalPosition().x, c.position.x, 0.01f);
        EXPECT_NEAR(rect.GetNode().LocalPosition().y, c.position.y, 0.01f);
        EXPECT_NEAR(rect.Size().x, c.size.x, 0.01f);
        EXPECT_NEAR(rect.Size().y, c.size.y, 0.01f);
        const Widget& widget = *rect.GetComponent<Widget>();
        EXPECT_EQ(widget.Size(), rect.Size());
        EXPECT_EQ(widget.Pivot(), c.pivot);
    }
}

TEST_F(Canvases, AnchoredPositionMovesBothCornersAndNestedRectanglesFollow)
{
    CanvasRect& window = Rect("Window", canvas->GetNode(), {0, 0}, {0, 1}, {0, 0}, {400, 0}, {0, 0.5f});
    CanvasRect& inner = Rect("Inner", window.GetNode(), {0, 0}, {1, 1}, {20, 20}, {-20, -20});
    EXPECT_NEAR(window.AnchoredPosition().x, 0, 1e-4f);
    window.SetAnchoredPosition({-400, 0});
    EXPECT_EQ(window.OffsetMin(), Vec2(-400, 0));
    EXPECT_EQ(window.OffsetMax(), Vec2(0, 0));
    EXPECT_NEAR(window.GetNode().LocalPosition().x, -1280 * 1536.0f / 720 / 2 - 400, 0.01f);
    // The inner rectangle sits in its window's node space: the move reaches it through the node.
    EXPECT_NEAR(inner.Size().x, 360, 0.01f);
    EXPECT_NEAR(inner.GetNode().LocalPosition().x, 200, 0.01f);
    window.SetSizeDelta({600, 0});
    EXPECT_NEAR(inner.Size().x, 560, 0.01f);
}

TEST_F(Canvases, AScreenResizeLaysTheCanvasOutAgainOnItsNextTick)
{
    CanvasRect& bar = Rect("Bar", canvas->GetNode(), {0, 1}, {1, 1}, {0, -100}, {0, 0}, {0.5f, 1});
    Device::SetScreenSize({720, 1280});
    Step();
    // Portrait, matching the height: the reference height still spans the screen.
    EXPECT_NEAR(canvas->Size().y, 1536, 0.01f);
    EXPECT_NEAR(bar.Size().x, 720 * 1536.0f / 1280, 0.01f);
    EXPECT_NEAR(bar.GetNode().LocalPosition().y, 768, 0.01f);
}

TEST_F(Canvases, TheOverlayDrawsLastAndTakesTapsBeforeDeeperWidgets)
{
    SceneObject& below = SceneObject::Create("Menu");
    below.AddComponent<UiRoot>();
    SceneObject& menuButton = SceneObject::Create("MenuButton", &below.GetNode());
    auto& menuWidget = menuButton.AddComponent<Widget>();
    menuWidget.SetSize({4000, 4000});
    menuWidget.SetDepth(900);
    int menuTaps = 0;
    menuButton.AddComponent<Button>().onClick.Add([&] { ++menuTaps; });
    Step();

    ASSERT_EQ(UiRoot::Roots().size(), 2u);
    EXPECT_FALSE(UiRoot::Roots().front()->Overlay());
    EXPECT_TRUE(UiRoot::Roots().back()->Overlay());
    EXPECT_EQ(UiRoot::Main(), below.GetComponent<UiRoot>());

    CanvasRect& box = Rect("Box", canvas->GetNode(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -100}, {100, 100});
    int canvasTaps = 0;
    box.Object().AddComponent<Button>().onClick.Add([&] { ++canvasTaps; });
    Tap({640, 360});
    EXPECT_EQ(canvasTaps, 1);
    EXPECT_EQ(menuTaps, 0);
    Tap({100, 100});
    EXPECT_EQ(menuTaps, 1);
}

TEST_F(Canvases, AnInvisibleTouchTargetRelaysTapsToItsButton)
{
    CanvasRect& buttonRect = Rect("Button", canvas->GetNode(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-20, -20}, {20, 20});
    int taps = 0;
    auto& button = buttonRect.Object().AddComponent<Button>();
    button.onClick.Add([&] { ++taps; });
    CanvasRect& zone = Rect("Zone", buttonRect.GetNode(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -200}, {200, 200});
    zone.GetComponent<Widget>()->SetBlocksInput(true);
    zone.Object().AddComponent<PointerRelay>();
    Step();

    EXPECT_TRUE(zone.GetComponent<Widget>()->Quads().empty());
    // 150 canvas units right of the centre: outside the button, inside its zone.
    Tap({640 + 150 * 720.0f / 1536, 360});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button.GetState(), Button::State::Normal);
}

TEST_F(Canvases, AlphaGroupsFadeEverythingBelowThem)
{
    CanvasRect& group = Rect("Group", canvas->GetNode(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& alpha = group.Object().AddComponent<Panel>();
    SceneObject& pictureObject = SceneObject::Create("Picture", &group.GetNode());
    auto& picture = pictureObject.AddComponent<CanvasImage>();
    picture.SetTexture(std::make_shared<Texture>(2, 2));
    alpha.SetAlpha(0.25f);
    EXPECT_NEAR(picture.FinalAlpha(), 0.25f, 1e-6f);
    ASSERT_EQ(picture.Quads().size(), 1u);
    EXPECT_NEAR(picture.Quads()[0].color.a, 0.25f, 1e-6f);
    alpha.SetAlpha(0);
    EXPECT_FALSE(picture.IsVisible());
}

TEST_F(Canvases, AVideoPictureKeepsItsOwnMaterialAndShowsItsStillBeforeAnyPicture)
{
    SceneObject& object = SceneObject::Create("Slot", &canvas->GetNode());
    auto& picture = object.AddComponent<CanvasImage>();
    EXPECT_TRUE(picture.Quads().empty());
    auto material = std::make_shared<Material>("UI/VideoBlend");
    material->SetTexture("_Preview", std::make_shared<Texture>(2, 2));
    picture.SetMaterial(material);
    EXPECT_EQ(picture.Quads().size(), 1u);
}

} // namespace
