#include "ShippedWindow.h"

#include "characters/GiftItem.h"
#include "progression/Page_GameState.h"
#include "progression/Page_Gift.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <filesystem>
#include <string>

using namespace game;

namespace {

// A pixel rectangle of a picture, from the bottom-left.
struct PixelRect {
    int x0, y0, x1, y1;

    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
    bool Inside(const engine::Image& image) const
    {
        return x0 >= 0 && y0 >= 0 && x1 <= image.Width() && y1 <= image.Height() && Width() > 0 && Height() > 0;
    }
};

// The level-up gift over the board, as a player reaching level 2 in Denver sees it; each test saves its
// pictures into the build folder.
class GiftWindow : public ShippedWindow {
protected:
    // The backend's own shot never comes: the test saves its pictures itself.
    static constexpr int NoShot = 1 << 30;
    static constexpr int Patience = 900;

    void StartOnTheBoard()
    {
        StartInWindow(Shot("unused"), NoShot);
        GameState::isPlaying = true;
        OpenBoardAt("Denver");
        for (int i = 0; i < 30; ++i)
            Frame();
    }

    template <class Done>
    void RunUntil(Done done)
    {
        const int last = frames + Patience;
        while (!done() && frames < last)
            Frame();
    }

    static Page_Gift& Page() { return *Page_Gift::instance; }

    static std::filesystem::path Shot(const std::string& name)
    {
        return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / ("window_" + name + ".png");
    }

    std::optional<engine::Image> Save(const std::string& name) const
    {
        const auto file = Shot(name);
        std::filesystem::remove(file);
        return backend->SaveScreenshot(file) ? Screenshot(file) : std::nullopt;
    }

    // The screen rectangle round a node's local box, seen through a camera.
    static PixelRect Bounds(const engine::Camera& camera, const engine::Node& node, engine::Vec3 low, engine::Vec3 high)
    {
        PixelRect r {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 local((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                (corner & 4) ? high.z : low.z);
            const engine::Vec3 at = camera.WorldToScreenPoint(node.TransformPoint(local));
            r = {std::min(r.x0, int(at.x)), std::min(r.y0, int(at.y)), std::max(r.x1, int(at.x)),
                std::max(r.y1, int(at.y))};
        }
        return r;
    }

    template <class Test>
    static int Count(const engine::Image& image, PixelRect r, Test test)
    {
        int n = 0;
        for (int y = std::max(r.y0, 0); y < std::min(r.y1, image.Height()); ++y)
            for (int x = std::max(r.x0, 0); x < std::min(r.x1, image.Width()); ++x)
                n += test(image.At(x, y));
        return n;
    }

    static bool Red(engine::Rgba8 p) { return p.r > 140 && p.r > p.g + 70 && p.r > p.b + 60; }
    static bool Ribbon(engine::Rgba8 p) { return p.r > 140 && p.g > 100 && p.b < p.g - 60; }
    static bool Wood(engine::Rgba8 p) { return p.r > 40 && p.r > p.g + 10 && p.g > p.b + 8; }
    static bool Green(engine::Rgba8 p) { return p.g > 110 && p.g > p.r + 40 && p.g > p.b + 40; }
    static bool Dark(engine::Rgba8 p) { return p.r < 90 && p.g < 90 && p.b < 110; }

    static engine::Node& Child(const char* path)
    {
        engine::Node* node = Page().GetNode().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return *node;
    }
};

} // namespace

// The wrapped present, landed and at rest, stands red on the wooden table in the page's own view, over
// the globe and inside the picture.
TEST_F(GiftWindow, TheWrappedPresentStandsOnItsTable)
{
    engine::Log::Capture log;
    StartOnTheBoard();
    const auto board = Save("gift_board");
    Menu::SetState(Menu::State::LevelUp);
    RunUntil([] { return Page().mode == Page_Gift::Mode::SHOWING_PRESENT; });
    ASSERT_EQ(Page().mode, Page_Gift::Mode::SHOWING_PRESENT);
    Frame();
    const auto shot = Save("gift_present");
    ASSERT_TRUE(board && shot);
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
    ASSERT_TRUE(Page().cam3DUI && Page().cam3DUI->Enabled());

    const engine::Camera& view = *Page().cam3DUI;
    const PixelRect present = Bounds(view, Child("PIVOT/ANIM/PRESENT"), {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f});
    const PixelRect table = Bounds(view, Child("PIVOT/ANIM/PANEL/TABLE"), {-1, -0.12f, -1}, {1, 0, 1});
    ASSERT_TRUE(present.Inside(*shot)) << present.x0 << "," << present.y0 << " " << present.x1 << "," << present.y1;
    ASSERT_TRUE(table.Inside(*shot)) << table.x0 << "," << table.y0 << " " << table.x1 << "," << table.y1;
    EXPECT_GT(present.Height(), shot->Height() / 8) << "big enough to tap";

    const int area = present.Width() * present.Height();
    EXPECT_GT(Count(*shot, present, [](engine::Rgba8 p) { return Red(p) || Ribbon(p); }), area / 4)
        << "the wrapping fills its rectangle";
    EXPECT_LT(Count(*board, present, Red), area / 20) << "the globe behind is not red";
    // The present stands on the table: its foot is at the table's top, within the table's width.
    EXPECT_GE(present.x0, table.x0);
    EXPECT_LE(present.x1, table.x1);
    EXPECT_LT(std::abs(present.y0 - (table.y0 + table.y1) / 2), table.Height());
    EXPECT_GT(Count(*shot, table, Wood), table.Width() * table.Height() / 6) << "the table's wood shows";
}

// Unwrapped, the level-up's ten coins and three tokens lie round the table inside the picture, the
// reward line and the claim button readable above and below them.
TEST_F(GiftWindow, TheUnwrappedIconsLieInsideTheScreenWithTheClaimButton)
{
    engine::Log::Capture log;
    StartOnTheBoard();
    Menu::SetState(Menu::State::LevelUp);
    RunUntil([] { return Page().mode == Page_Gift::Mode::SHOWING_PRESENT; });
    Page().OnUnwrap();
    RunUntil([] { return Page().mode == Page_Gift::Mode::SHOWING_PRODUCT; });
    ASSERT_EQ(Page().mode, Page_Gift::Mode::SHOWING_PRODUCT);
    // The icons' flight out, 0.75 s after at most 0.2 s.
    for (int i = 0; i < 70; ++i)
        Frame();
    const auto shot = Save("gift_icons");
    ASSERT_TRUE(shot);
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);

    const engine::Camera& ui = *engine::Camera::Ui();
    engine::Node& table = Child("PIVOT/ANIM/GIFT_TABLE");
    ASSERT_EQ(table.Children().size(), 13u);
    // Turned at random, a few stand edge-on; the rest show their lit pictures over the dimmed globe.
    int lit = 0;
    for (engine::Node* icon : table.Children()) {
        const PixelRect r = Bounds(ui, *icon, {-32, -32, 0}, {32, 32, 0});
        EXPECT_TRUE(r.Inside(*shot)) << icon->Object().Name() << " " << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
        const engine::Vec3 mid = ui.WorldToScreenPoint(icon->Position());
        lit += Count(*shot, {int(mid.x) - 6, int(mid.y) - 6, int(mid.x) + 6, int(mid.y) + 6},
                   [](engine::Rgba8 p) { return p.r > 120 || p.b > 120; })
            > 40;
    }
    EXPECT_GE(lit, 8);

    ASSERT_TRUE(Page().btnClaim && Page().btnClaim->ActiveInHierarchy());
    const PixelRect claim = Bounds(ui, Page().btnClaim->GetNode(), {-110, -55, 0}, {110, 55, 0});
    ASSERT_TRUE(claim.Inside(*shot)) << claim.x0 << "," << claim.y0 << " " << claim.x1 << "," << claim.y1;
    EXPECT_GT(Count(*shot, claim, Green), claim.Width() * claim.Height() / 3) << "the claim button";

    // The reward line shows once, in the bar's banner; the panel's copy stays hidden.
    ASSERT_TRUE(Page().txtLevelReward);
    EXPECT_EQ(Page().txtLevelReward->Text(), "1,000 coins + 3 tokens");
    EXPECT_FALSE(Page().txtLevelReward->Object().ActiveInHierarchy());
    const engine::Label* title = Page_GameState::instance->labelMessageTitle.Get();
    ASSERT_TRUE(title && title->Object().ActiveInHierarchy());
    EXPECT_EQ(title->Text(), "1,000 coins + 3 tokens");
    const PixelRect reward = Bounds(ui, title->GetNode(), {-400, -35, 0}, {400, 35, 0});
    ASSERT_TRUE(reward.Inside(*shot)) << reward.x0 << "," << reward.y0 << " " << reward.x1 << "," << reward.y1;
    EXPECT_GT(Count(*shot, reward, Dark), 300) << "the reward line's letters on the light banner";
}
