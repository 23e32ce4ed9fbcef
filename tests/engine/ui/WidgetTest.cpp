/*
 * Drives the UI library from the outside: pointer input goes in, and the checks read back hits,
 * callbacks, transforms and generated quads. The Widgets fixture sets up a 1280 x 720 screen with
 * one UI root, and AtlasSprites and Scrolling build on it. A simulated pointer action moves the
 * mouse in UI units, feeds the button and then runs Frame, which starts an input frame and
 * processes UI events. Step is separate and moves the runtime on, so anchors, fitting and scroll
 * momentum need it. Much of this state is static, so the fixture's destructor resets it between
 * tests.
 */
#include "TestRuntime.h"

#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/FitWidth.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiMessageReceiver.h"
#include "engine/ui/UiRoot.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Derived fixtures can use root in their own constructors, because this class's constructor has
// already run by then.
class Widgets : public TestRuntime {
protected:
    Widgets()
    {
        // The UI is 1536 units high on every screen, so at 720 pixels one pixel is 1536 / 720 =
        // 2.133 units. Pixel figures below count on this size.
        Device::SetScreenSize({1280, 720});
        Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine");
        root = &SceneObject::Create("UI");
        ui = &root->AddComponent<UiRoot>();
    }
    // Runs before the TestRuntime destructor. Static state added to the UI needs its reset here
    // too, or what one test leaves behind reaches the next.
    ~Widgets() override
    {
        UiEvents::Reset();
        UiRoot::Reset();
        Input::Reset();
        Button::Reset();
        Toggle::Reset();
        Atlas::Reset();
        Font::Reset();
        ComponentRegistry::Reset();
        Device::Reset();
    }

    // A hit box: a plain widget that blocks input.
    Widget& Box(const std::string& name, Vec2 position, Vec2 size, Node* parent = nullptr)
    {
        SceneObject& object = SceneObject::Create(name, parent ? parent : &root->GetNode());
        object.GetNode().SetLocalPosition(Vec3(position, 0));
        auto& widget = object.AddComponent<Widget>();
        widget.SetSize(size);
        widget.SetBlocksInput(true);
        return widget;
    }

    // The widget's own blocking is switched off, so a hit proves that the Button by itself makes a
    // widget take the pointer.
    Button& MakeButton(const std::string& name, Vec2 position, Vec2 size, Node* parent = nullptr)
    {
        Widget& widget = Box(name, position, size, parent);
        widget.SetBlocksInput(false);
        return widget.Object().AddComponent<Button>();
    }

    // Runs input and UI events for one frame without stepping the components. Process works on
    // what was fed beforehand, so callers feed first and call this last.
    static void Frame()
    {
        Input::BeginFrame(Time::realTime, FrameStep);
        UiEvents::Process();
    }
    // Pointer positions are given in UI units and fed in pixels.
    static void MouseTo(Vec2 uiPoint) { Input::FeedMouseMove(UiRoot::UiToScreen(uiPoint)); }
    static void Press(Vec2 uiPoint)
    {
        MouseTo(uiPoint);
        Input::FeedMouseButton(0, true);
        Frame();
    }
    static void Release(Vec2 uiPoint)
    {
        MouseTo(uiPoint);
        Input::FeedMouseButton(0, false);
        Frame();
    }
    static void Tap(Vec2 uiPoint)
    {
        Press(uiPoint);
        Release(uiPoint);
    }
    static std::string HitName(Vec2 uiPoint)
    {
        const Widget* hit = UiEvents::HitTest(UiRoot::UiToScreen(uiPoint));
        return hit ? hit->Object().Name() : "";
    }

    SceneObject* root = nullptr;
    UiRoot* ui = nullptr;
};

TEST_F(Widgets, UiUnitsPutTheCentreAtZeroAndTheTopEdgeAt768)
{
    // Height fixes the scale and width follows the aspect: 720 x 1280 gives a half width of 768 *
    // 720 / 1280 = 432, while y still runs from -768 at pixel 0 to 768 at the top.
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(2048, 1536), Vec2(720, 1280), Vec2(333, 101)}) {
        Device::SetScreenSize(screen);
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        EXPECT_EQ(UiRoot::ScreenToUi(screen * 0.5f), Vec2(0, 0));
        EXPECT_FLOAT_EQ(UiRoot::ScreenToUi({screen.x * 0.5f, screen.y}).y, 768);
        EXPECT_FLOAT_EQ(UiRoot::ScreenToUi({0, 0}).y, -768);
        EXPECT_FLOAT_EQ(UiRoot::ScreenToUi({screen.x, 0}).x, 768 * screen.x / screen.y);
        EXPECT_FLOAT_EQ(UiRoot::ScreenSizeUi().x, 1536 * screen.x / screen.y);
        const Vec2 back = UiRoot::UiToScreen(UiRoot::ScreenToUi({12, 34}));
        EXPECT_NEAR(back.x, 12, 1e-3);
        EXPECT_NEAR(back.y, 34, 1e-3);
    }
}

TEST_F(Widgets, TheUiCameraFollowsTheRootsTransform)
{
    root->GetNode().SetPosition({100, 50, 0});
    root->GetNode().SetLocalScale({2, 2, 1});
    // The root's scale doubles the 192 units to 384 and its position adds 50, so world y is 434.
    // WorldToScreen has to undo both.
    const Vec3 world = ui->ScreenToWorld({640, 360 + 90}); // 90 px up = 192 UI units
    EXPECT_NEAR(world.x, 100, 1e-3);
    EXPECT_NEAR(world.y, 50 + 2 * 192, 1e-3);
    const Vec2 screen = ui->WorldToScreen(world);
    EXPECT_NEAR(screen.x, 640, 1e-3);
    EXPECT_NEAR(screen.y, 450, 1e-3);
}

// A bar 1920 units wide with 150 free on either side: whole on a wide screen, shrunk on a narrow one, and
// grown back when the window widens again.
TEST_F(Widgets, FitWidthShrinksItsNodeToTheScreensWidthAndNeverGrowsIt)
{
    SceneObject& bar = SceneObject::Create("Bar", &root->GetNode());
    FitWidth& fit = bar.AddComponent<FitWidth>();
    fit.width = 1920;
    fit.margin = 150;
    Step();
    EXPECT_FLOAT_EQ(bar.GetNode().LocalScale().x, 1) << "2731 units wide: room to spare";
    // With the margin taken off both sides, 2048 units leave 1748 and a scale of 0.910; the
    // portrait screen's 864 units leave 564 and a scale of 0.294. The last case would come to 1.27
    // but is held at 1.
    const struct {
        Vec2 screen;
        float scale;
    } cases[] = {{{2048, 1536}, (2048 - 300) / 1920.0f}, {{720, 1280}, (864 - 300) / 1920.0f}, {{1280, 720}, 1}};
    for (const auto& c : cases) {
        Device::SetScreenSize(c.screen);
        Step();
        EXPECT_FLOAT_EQ(bar.GetNode().LocalScale().x, c.scale) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(bar.GetNode().LocalScale().y, c.scale) << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(Widgets, AnchoredWidgetsKeepTheirOffsetFromTheScreenEdgeWhenItResizes)
{
    struct Case {
        Widget::AnchorPoint point;
        Vec2 offset;
        Vec2 at1280x720; // half width 1092.27
        Vec2 at2048x1536; // half width 1024
    };
    const float half = 768.0f * 1280 / 720;
    const std::vector<Case> cases {
        {Widget::AnchorPoint::TopRight, {-50, -40}, {half - 50, 728}, {974, 728}},
        {Widget::AnchorPoint::BottomLeft, {10, 20}, {-half + 10, -748}, {-1014, -748}},
        {Widget::AnchorPoint::Left, {0, 0}, {-half, 0}, {-1024, 0}},
        {Widget::AnchorPoint::Bottom, {0, 5}, {0, -763}, {0, -763}},
    };
    // A parent that is moved does not change where an anchored child lands.
    SceneObject& holder = SceneObject::Create("Holder", &root->GetNode());
    holder.GetNode().SetLocalPosition({300, -200, 0});
    std::vector<Widget*> anchored;
    for (const Case& c : cases) {
        Widget& w = Box("Anchored", {0, 0}, {10, 10}, &holder.GetNode());
        w.SetAnchor({c.point, c.offset});
        anchored.push_back(&w);
    }
    // No Step has run since SetAnchor, so these positions show that it places the widget at once.
    // TopRight with offset {-50, -40} lands at y = 768 - 40 = 728, whatever the holder's position.
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NEAR(anchored[i]->GetNode().Position().x, cases[i].at1280x720.x, 1e-2) << i;
        EXPECT_NEAR(anchored[i]->GetNode().Position().y, cases[i].at1280x720.y, 1e-2) << i;
    }
    Device::SetScreenSize({2048, 1536});
    Step();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NEAR(anchored[i]->GetNode().Position().x, cases[i].at2048x1536.x, 1e-2) << i;
        EXPECT_NEAR(anchored[i]->GetNode().Position().y, cases[i].at2048x1536.y, 1e-2) << i;
    }
}

TEST_F(Widgets, HitTestsTakeTheDeepestWidgetThatIsActiveAndTakesHits)
{
    Widget& low = Box("LOW", {0, 0}, {200, 200});
    Widget& high = Box("HIGH", {50, 0}, {200, 200});
    low.SetDepth(1);
    high.SetDepth(5);
    EXPECT_EQ(HitName({0, 0}), "HIGH");
    EXPECT_EQ(HitName({-90, 0}), "LOW") << "only LOW covers this point";
    EXPECT_EQ(HitName({500, 500}), "");

    // A panel's depth outranks any widget depth below it.
    SceneObject& panelObject = SceneObject::Create("PANEL", &root->GetNode());
    // Each step of panel depth counts for 1000, so LOW becomes 2 * 1000 + 1 = 2001 and beats HIGH,
    // which has 5 and no panel.
    panelObject.AddComponent<Panel>().SetDepth(2);
    low.GetNode().SetParent(&panelObject.GetNode());
    EXPECT_EQ(low.EffectiveDepth(), 2001);
    EXPECT_EQ(HitName({0, 0}), "LOW");

    // Inactive widgets, widgets under inactive parents and disabled widgets are never hit.
    panelObject.SetActive(false);
    EXPECT_EQ(HitName({0, 0}), "HIGH");
    panelObject.SetActive(true);
    low.SetEnabled(false);
    EXPECT_EQ(HitName({0, 0}), "HIGH");
    low.SetEnabled(true);

    // A widget on top that neither blocks input nor handles the pointer lets hits through.
    Widget& decoration = Box("DECORATION", {0, 0}, {400, 400});
    decoration.SetDepth(9999);
    decoration.SetBlocksInput(false);
    EXPECT_EQ(HitName({0, 0}), "LOW");
    decoration.SetBlocksInput(true);
    EXPECT_EQ(HitName({0, 0}), "DECORATION");
}

TEST_F(Widgets, HitTestsFollowPivotScaleAndClipping)
{
    Widget& corner = Box("CORNER", {0, 0}, {100, 50});
    corner.SetPivot({0, 1}); // top-left at the node
    EXPECT_EQ(HitName({10, -10}), "CORNER");
    EXPECT_EQ(HitName({-10, -10}), "");
    // Scale spreads the box away from its pivot: it now covers x 0 to 200 and y -100 to 0, so
    // {190, -90} is inside.
    corner.GetNode().SetLocalScale({2, 2, 1});
    EXPECT_EQ(HitName({190, -90}), "CORNER");

    SceneObject& window = SceneObject::Create("WINDOW", &root->GetNode());
    window.GetNode().SetLocalPosition({0, 400, 0});
    auto& panel = window.AddComponent<Panel>();
    panel.SetClipping(true);
    panel.SetClipRect({0, 0}, {300, 100});
    // The row spans y 200 to 600, but the panel's clip around y = 400 leaves 350 to 450.
    Box("ROW", {0, 0}, {300, 400}, &window.GetNode());
    EXPECT_EQ(HitName({0, 420}), "ROW");
    EXPECT_EQ(HitName({0, 480}), "") << "the row reaches here but the panel clips it";
}

TEST_F(Widgets, AClickCallsBackOnceWithTheButtonCurrentOnlyMeanwhile)
{
    Button& button = MakeButton("BTN_START", {0, 0}, {200, 100});
    int clicks = 0;
    Button* seen = nullptr;
    button.onClick.Add([&] {
        ++clicks;
        seen = Button::Current();
    });
    EXPECT_EQ(Button::Current(), nullptr);
    Press({10, 10});
    EXPECT_EQ(button.GetState(), Button::State::Pressed);
    EXPECT_EQ(clicks, 0) << "the click comes with the release";
    // The release point differs from the press point but is still inside the 200 x 100 button,
    // which is enough for a click.
    Release({20, 5});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(seen, &button);
    EXPECT_EQ(Button::Current(), nullptr);
    Frame();
    EXPECT_EQ(clicks, 1);

    // Released elsewhere: no click. Disabled: no click.
    Press({0, 0});
    Release({500, 300});
    EXPECT_EQ(clicks, 1);
    button.SetIsEnabled(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.GetState(), Button::State::Disabled);
}

TEST_F(Widgets, ButtonStatesTintTheTargetAndKeepItsAlpha)
{
    Widget& look = Box("BTN", {0, 0}, {100, 100});
    look.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
    auto& button = look.Object().AddComponent<Button>();
    // The state colour replaces red, green and blue; alpha stays the widget's 0.5 although the
    // hover colour has 1.
    button.SetStateColor(Button::State::Hover, {1, 0, 0, 1});
    MouseTo({0, 0});
    Frame();
    EXPECT_EQ(button.GetState(), Button::State::Hover);
    EXPECT_EQ(look.Color(), (Rgba {1, 0, 0, 0.5f}));
    MouseTo({400, 0});
    Frame();
    EXPECT_EQ(look.Color(), (Rgba {0.2f, 0.4f, 0.6f, 0.5f})) << "the normal look is the widget's own";
}

// Records what the content's buttons send. The message is copied into a string so that it outlives
// the call, and the button's name is taken during the call, since Button::Current is null
// afterwards.
class Receiver : public Component, public UiMessageReceiver {
public:
    std::vector<std::string> messages;
    std::string pressedButton;
    void OnUiMessage(std::string_view message) override
    {
        messages.emplace_back(message);
        pressedButton = Button::Current() ? Button::Current()->Object().Name() : "";
    }
};

TEST_F(Widgets, ContentBuildsWidgetsAndDeliversCallbackMessages)
{
    RegisterWidgetComponents();
    Log::Capture log;
    SceneObject* menu = Resources::Instantiate("ui/Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    auto& receiver = menu->AddComponent<Receiver>();

    auto* frame = menu->GetNode().Find("PANEL/BTN_START")->Object().GetComponent<Sprite>();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->Info(), nullptr);
    EXPECT_EQ(frame->GetType(), Sprite::Type::Sliced);
    EXPECT_EQ(frame->EffectiveDepth(), 3002);
    auto* label = menu->GetNode().Find("PANEL/BTN_START/LABEL")->Object().GetComponent<Label>();
    EXPECT_EQ(label->Text(), "[ff0000]Go[-]!");
    EXPECT_FLOAT_EQ(label->FinalAlpha(), 0.4f) << "its own 0.8 times the panel's 0.5";
    auto* xp = menu->GetNode().Find("PANEL/SPR_XP")->Object().GetComponent<Sprite>();
    EXPECT_FLOAT_EQ(xp->FillAmount(), 0.25f);
    // The widget sits 40 units in from the left and top edges: x = -1365.33 + 40 = -1325.33 and y
    // = 768 - 40 = 728.
    EXPECT_NEAR(xp->GetNode().Position().x, -768.0f * 1280 / 720 + 40, 1e-2);
    EXPECT_NEAR(xp->GetNode().Position().y, 728, 1e-2);

    Tap({0, -200});
    EXPECT_EQ(receiver.messages, (std::vector<std::string> {"Start"}));
    EXPECT_EQ(receiver.pressedButton, "BTN_START");
}

TEST_F(Widgets, TheExampleContentLoadsCleanlyAndDrawsInDepthOrder)
{
    RegisterWidgetComponents();
    Resources::SetContentRoot(GLOBETRAIL_CONTENT_DIR);
    Log::Capture log;
    SceneObject* popup = Resources::Instantiate("engine-examples/ui/Popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Atlas::Load("engine-examples/ui/atlas")->TextureSize(), Vec2(128, 64)) << "read from the picture";

    const auto order = popup->GetComponent<UiRoot>()->DrawOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front()->Object().Name(), "SPR_BACK");
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(order[i - 1]->EffectiveDepth(), order[i]->EffectiveDepth());
    for (const Widget* widget : order)
        if (dynamic_cast<const Sprite*>(widget) || dynamic_cast<const Label*>(widget)) {
            EXPECT_FALSE(widget->Quads().empty()) << widget->GetNode().Path();
        }
}

TEST_F(Widgets, APressOverTheInterfaceIsKeptFromTheWorldUntilReleased)
{
    MakeButton("BTN", {0, 0}, {100, 100});
    MouseTo({300, 300});
    Frame();
    EXPECT_FALSE(UiEvents::IsPointerOverUi());
    MouseTo({0, 0});
    Frame();
    EXPECT_TRUE(UiEvents::IsPointerOverUi());
    Press({0, 0});
    // The pointer leaves the button while held. The interface keeps the press until the release,
    // so dragging off a button does not act on the world.
    MouseTo({300, 300});
    Frame();
    EXPECT_TRUE(UiEvents::IsPointerOverUi()) << "the press began on the button";
    EXPECT_EQ(UiEvents::PressedObject()->Name(), "BTN");
    Release({300, 300});
    EXPECT_FALSE(UiEvents::IsPointerOverUi());

    // Touches count the same way.
    Input::FeedTouch(3, TouchPhase::Began, UiRoot::UiToScreen({10, 10}));
    Frame();
    EXPECT_TRUE(UiEvents::IsPointerOverUi());
    EXPECT_EQ(UiEvents::PressedObject(3)->Name(), "BTN");
}

TEST_F(Widgets, TogglesInAGroupAreExclusiveAndKnowWhenAPressIsHandled)
{
    Widget& checkA = Box("CHECK_A", {0, 0}, {10, 10});
    Box("A", {-200, 0}, {100, 100});
    Box("B", {200, 0}, {100, 100});
    auto& a = root->GetNode().Find("A")->Object().AddComponent<Toggle>();
    auto& b = root->GetNode().Find("B")->Object().AddComponent<Toggle>();
    a.SetGroup(1);
    b.SetGroup(1);
    a.SetCheckmark(&checkA);
    EXPECT_FLOAT_EQ(checkA.Alpha(), 0);
    b.SetValue(true, false);

    std::vector<std::string> changes;
    // The inner lambda refers to changes and to the toggle itself, which both outlive the calls
    // made here. Current tells the sources apart: it is set while a press is handled and null when
    // code sets the value.
    const auto record = [&](const char* name, Toggle& t) {
        t.onChange.Add([&changes, name, &t] {
            changes.push_back(std::string(name) + (t.Value() ? " on" : " off") + (Toggle::Current() ? " by press" : " by code"));
        });
    };
    record("A", a);
    record("B", b);
    Tap({-200, 0});
    EXPECT_TRUE(a.Value());
    EXPECT_FALSE(b.Value());
    EXPECT_FLOAT_EQ(checkA.Alpha(), 1);
    EXPECT_EQ(changes, (std::vector<std::string> {"B off by press", "A on by press"}));
    EXPECT_EQ(Toggle::Current(), nullptr);

    // Cleared before the second tap, so the list below also shows that pressing the toggle that is
    // on calls nothing.
    changes.clear();
    Tap({-200, 0});
    EXPECT_TRUE(a.Value()) << "the one that is on stays on";
    b.SetValue(true);
    EXPECT_EQ(changes, (std::vector<std::string> {"A off by code", "B on by code"}));
}

class AtlasSprites : public Widgets {
protected:
    Sprite& MakeSprite(const std::string& spriteName, Vec2 size)
    {
        auto& sprite = SceneObject::Create("SPR", &root->GetNode()).AddComponent<Sprite>();
        sprite.SetAtlas("ui/atlas");
        sprite.SetSprite(spriteName);
        sprite.SetSize(size);
        return sprite;
    }
};

TEST_F(AtlasSprites, SpritesComeFromTheAtlasByName)
{
    auto& sprite = SceneObject::Create("SPR", &root->GetNode()).AddComponent<Sprite>();
    ASSERT_TRUE(sprite.SetAtlas("ui/atlas"));
    ASSERT_TRUE(sprite.SetSprite("SPR_COIN"));
    // uv counts from the bottom. A 64 x 64 picture that spans 0.25 by 0.5 of the texture means a
    // texture of 256 x 128, and the picture's top edge lies at v = 1.
    EXPECT_EQ(sprite.Info()->uv, (UiRect {Vec2(0, 0.5f), Vec2(0.25f, 1)})) << "rects count from the image's top";
    sprite.MakePixelPerfect();
    EXPECT_EQ(sprite.Size(), Vec2(64, 64));
    const auto quads = sprite.Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].position[0], Vec2(-32, -32));
    EXPECT_EQ(quads[0].uv[2], Vec2(0.25f, 1));

    Log::Capture log;
    EXPECT_FALSE(sprite.SetSprite("SPR_NOPE"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SPR_NOPE"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ui/atlas"));
    EXPECT_TRUE(sprite.Quads().empty());
}

TEST_F(AtlasSprites, ABadSpriteEntryIsLoggedAndSkipped)
{
    Log::Capture log;
    // One bad entry costs only itself, while text that makes no atlas at all gives null. Parse's
    // second argument is the name the error is logged under.
    const auto atlas = Atlas::Load("ui/bad_atlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->Find("SPR_GOOD"), nullptr);
    EXPECT_EQ(atlas->Find("SPR_BAD"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SPR_BAD"));
    EXPECT_EQ(Atlas::Parse(R"({"sprites": {}})", "broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken"));
    EXPECT_EQ(Atlas::Load("ui/none"), nullptr);
}

TEST_F(AtlasSprites, SpritesKeepTheOrderTheFileListsThemIn)
{
    // Listed as c, a, b, because a container sorted by name would give a, b, c and fail.
    const auto atlas = Atlas::Parse(R"({"texture": "t", "size": [8, 8], "sprites": {
        "c": {"rect": [0, 0, 1, 1]}, "a": {"rect": [1, 0, 1, 1]}, "b": {"rect": [2, 0, 1, 1]}}})", "ordered");
    ASSERT_NE(atlas, nullptr);
    std::vector<std::string> names;
    for (const auto& entry : atlas->Sprites())
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string> {"c", "a", "b"}));
    EXPECT_EQ(atlas->Find("a")->pixels.min.x, 1);
}

TEST_F(AtlasSprites, SlicedSpritesKeepTheirCornersAndStretchTheMiddle)
{
    auto& sprite = MakeSprite("SPR_FRAME", {300, 200}); // 96 x 64, borders left 16, bottom 8, right 16, top 24
    sprite.SetType(Sprite::Type::Sliced);
    EXPECT_EQ(sprite.Border(), Vec4(16, 8, 16, 24));
    // Quad 0 is the bottom-left corner and quad 8 the top-right one. Corners keep their pixel
    // size: -150 + 16 = -134 and -100 + 8 = -92, and at the other end 150 - 16 = 134 and 100 - 24
    // = 76.
    auto quads = sprite.Quads();
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_EQ(quads[0].position[0], Vec2(-150, -100));
    EXPECT_EQ(quads[0].position[2], Vec2(-134, -92)) << "bottom-left corner keeps 16 x 8";
    EXPECT_EQ(quads[8].position[0], Vec2(134, 76)) << "top-right corner keeps 16 x 24";
    EXPECT_NEAR(quads[8].uv[0].x, (160.0f - 16) / 256, 1e-6);
    EXPECT_NEAR(quads[8].uv[0].y, 1 - 24.0f / 128, 1e-6);

    sprite.SetFillCenter(false);
    EXPECT_EQ(sprite.Quads().size(), 8u);
    // Narrower than its borders: they shrink in proportion and the middle column vanishes.
    sprite.SetSize({16, 200});
    // The side borders want 16 + 16 = 32 units but have 16, so each shrinks to 8 and the left one
    // ends at -8 + 8 = 0. With the centre already off, two middle quads go: 8 - 2 = 6.
    quads = sprite.Quads();
    EXPECT_EQ(quads.size(), 6u);
    EXPECT_EQ(quads[0].position[2].x, 0);
}

TEST_F(AtlasSprites, FilledSpritesCutTheirQuads)
{
    auto& sprite = MakeSprite("SPR_BAR", {200, 100}); // uv x 0..0.5
    sprite.SetType(Sprite::Type::Filled);
    sprite.SetFillAmount(0.25f);
    // A quarter of 200 units is 50, so the right edge moves to -100 + 50 = -50, and the texture is
    // cut alike: 0.25 of 0.5 is 0.125. Inverted, the fill keeps to the right and starts at 100 -
    // 50 = 50.
    auto quads = sprite.Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].position[2], Vec2(-50, 50));
    EXPECT_FLOAT_EQ(quads[0].uv[2].x, 0.125f);
    sprite.SetInvert(true);
    EXPECT_EQ(sprite.Quads()[0].position[0], Vec2(50, -50));
    // Invert is undone first so that the vertical fill grows from the bottom: its top is at -50 +
    // 25 = -25.
    sprite.SetInvert(false);
    sprite.SetFillDirection(Sprite::FillDirection::Vertical);
    EXPECT_EQ(sprite.Quads()[0].position[2], Vec2(100, -25));

    // Radial: clockwise from twelve o'clock, a quarter per quadrant.
    sprite.SetFillDirection(Sprite::FillDirection::Radial360);
    sprite.SetFillAmount(0.125f);
    // An eighth is half of the first quadrant. On this 200 x 100 sprite the cut still runs to the
    // corner, so the sweep is fitted to the rectangle and is not a true 45 degrees.
    quads = sprite.Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].position[0], Vec2(0, 0));
    EXPECT_EQ(quads[0].position[1], Vec2(0, 50));
    EXPECT_NEAR(quads[0].position[3].x, 100, 1e-3) << "an eighth reaches the top-right corner";
    EXPECT_NEAR(quads[0].position[3].y, 50, 1e-3);
    sprite.SetFillAmount(0.75f);
    quads = sprite.Quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[2].position[3], Vec2(-100, 0)) << "three quarters end at nine o'clock";
    sprite.SetFillAmount(0);
    EXPECT_TRUE(sprite.Quads().empty());
}

TEST_F(AtlasSprites, AProgressBarDrivesItsForegroundsFillOrWidth)
{
    SceneObject& bar = SceneObject::Create("BAR", &root->GetNode());
    // Shares the bar's object and is added before the ProgressBar, which drives it without a
    // SetForeground call.
    auto& fill = bar.AddComponent<Sprite>();
    fill.SetAtlas("ui/atlas");
    fill.SetSprite("SPR_BAR");
    fill.SetType(Sprite::Type::Filled);
    auto& progress = bar.AddComponent<ProgressBar>();
    int changes = 0;
    progress.onChange.Add([&] { ++changes; });
    progress.SetValue(0.3f);
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.3f);
    progress.SetValue(7);
    EXPECT_FLOAT_EQ(progress.Value(), 1);
    progress.SetValue(1);
    EXPECT_EQ(changes, 2) << "no change, no callback";
    // Five steps are the values 0, 0.25, 0.5, 0.75 and 1, so 0.6 lands on 0.5.
    progress.SetSteps(5);
    progress.SetValue(0.6f);
    EXPECT_FLOAT_EQ(progress.Value(), 0.5f);

    Widget& plain = Box("PLAIN", {0, 0}, {400, 20});
    // A plain widget is resized instead of filled. The width it had when bound stays the full
    // length: 0.5 of 400 is 200, then 0.25 of 400 is 100, not a quarter of the shrunken 200.
    progress.SetForeground(&plain);
    EXPECT_FLOAT_EQ(plain.Width(), 200);
    progress.SetValue(0.25f);
    EXPECT_FLOAT_EQ(plain.Width(), 100);
}

// Ten rows of 100 units, top row centred at y = 0, in a view 300 high centred on the scroll view.
class Scrolling : public Widgets {
protected:
    // The rows exist before the ScrollView is added, and ResetPosition then puts the content at
    // its start. Rows block input, so the pointer lands on a row and the list has to be reached
    // through it.
    Scrolling()
    {
        SceneObject& viewObject = SceneObject::Create("LIST", &root->GetNode());
        auto& panel = viewObject.AddComponent<Panel>();
        panel.SetClipping(true);
        panel.SetClipRect({0, 0}, {400, 300});
        auto& area = viewObject.AddComponent<Widget>();
        area.SetSize({400, 300});
        SceneObject& contentObject = SceneObject::Create("CONTENT", &viewObject.GetNode());
        content = &contentObject.GetNode();
        for (int i = 0; i < 10; ++i)
            rows.push_back(&Box("ROW" + std::to_string(i), {0, -100.0f * float(i)}, {400, 100}, content).GetNode());
        view = &viewObject.AddComponent<ScrollView>();
        view->ResetPosition();
    }
    // Grows as the content moves up towards its end. It runs from 100, where row 0 spans 50 to
    // 150, to 800, where row 9 is centred at -900 + 800 = -100 and its bottom is at -150.
    float Offset() const { return content->LocalPosition().y; }
    // Moves in even parts, each with a Frame for the pointer and a Step for the components. With
    // frames at 0 the pointer would jump at the release; otherwise the last move already ends on
    // the target.
    void Drag(Vec2 from, Vec2 to, int frames)
    {
        Press(from);
        for (int i = 1; i <= frames; ++i) {
            MouseTo(from + (to - from) * (float(i) / float(frames)));
            Frame();
            Step();
        }
        Release(to);
    }

    Node* content = nullptr;
    std::vector<Node*> rows;
    ScrollView* view = nullptr;
};

TEST_F(Scrolling, TheContentStaysWithinItsBounds)
{
    EXPECT_FLOAT_EQ(Offset(), 100) << "the top row's top at the view's top";
    view->MoveContent({0, -500});
    EXPECT_FLOAT_EQ(Offset(), 100);
    view->MoveContent({0, 5000});
    EXPECT_FLOAT_EQ(Offset(), 800) << "the last row's bottom at the view's bottom";
    view->Scroll(1);
    EXPECT_FLOAT_EQ(Offset(), 700) << "a wheel notch moves 100 units towards the start";
    MouseTo({0, 0});
    Input::FeedScroll(-0.5f);
    Frame();
    EXPECT_FLOAT_EQ(Offset(), 750) << "the wheel over a row reaches the list";
    view->SetContentOffset({0, -1000});
    EXPECT_FLOAT_EQ(Offset(), 100);

    // Content shorter than the view sits at its top.
    for (size_t i = 2; i < rows.size(); ++i)
        rows[i]->Object().SetActive(false);
    // Inactive rows do not count: two rows make 200 units in a view of 300, so the content has
    // nowhere to go from 100.
    view->MoveContent({0, 50});
    EXPECT_FLOAT_EQ(Offset(), 100);
}

TEST_F(Scrolling, CenterOnBringsAChildToTheMiddleAtOnceOrOverTime)
{
    int centred = 0;
    view->onCenter.Add([&] { ++centred; });
    view->CenterOn(*rows[4], true);
    EXPECT_FLOAT_EQ(Offset(), 400);
    EXPECT_NEAR(rows[4]->Position().y, 0, 1e-3);
    EXPECT_EQ(centred, 1);
    EXPECT_EQ(view->CenteredObject(), &rows[4]->Object());

    // Row 9 would need an offset of 900 but the bound is 800. onCenter fires when the glide ends,
    // so the count is still 1 after one Step.
    view->CenterOn(*rows[9], false);
    EXPECT_TRUE(view->IsCentering());
    Step();
    EXPECT_GT(Offset(), 400);
    EXPECT_LT(Offset(), 800);
    EXPECT_EQ(centred, 1);
    Step(120);
    EXPECT_FALSE(view->IsCentering());
    EXPECT_FLOAT_EQ(Offset(), 800) << "the last row cannot come to the middle";
    EXPECT_EQ(centred, 2);
}

TEST_F(Scrolling, DraggingScrollsGlidesOnAndStopsAtTheBound)
{
    // 120 px up at 720 px height is 256 UI units.
    Drag({0, -100}, {0, -100 + 256}, 8);
    EXPECT_NEAR(Offset(), 100 + 256, 1e-2) << "the content follows the finger";
    const float released = Offset();
    EXPECT_GT(view->Velocity().y, 0);
    Step(10);
    EXPECT_GT(Offset(), released) << "momentum carries on";
    Step(600);
    EXPECT_EQ(view->Velocity(), Vec2(0, 0));
    EXPECT_LE(Offset(), 800);

    // A fast flick towards the end stops at the bound.
    Drag({0, -100}, {0, 600}, 2);
    // 700 units in 2 frames is 350 a frame, ample to reach 800. The pointer ends outside the view,
    // yet the press keeps hold of the list.
    Step(600);
    EXPECT_FLOAT_EQ(Offset(), 800);
}

TEST_F(Scrolling, ADragThatScrollsIsNoClickOnTheRowUnderIt)
{
    // At the start row 0 spans y 50 to 150, so both drags begin and end on the button. Distance
    // tells them apart: 3 units are 3 * 720 / 1536 = 1.4 pixels, a click.
    auto& button = rows[0]->Object().AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    Drag({0, 120}, {0, 80}, 4); // 40 UI units = 18.75 px: past the mouse's 10 px
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(Offset(), 100) << "already at the top";
    Drag({0, 120}, {0, 117}, 2);
    EXPECT_EQ(clicks, 1) << "a small wobble is still a click";
}

} // namespace
