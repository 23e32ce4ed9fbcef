#include "ShippedWindow.h"

#include "tools/dev/AdTestPanel.h"
#include "tools/dev/DeveloperTools.h"
#include "tools/dev/Page_Debug.h"

#include "services/AdController.h"
#include "services/PlaceholderAdvert.h"

#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "engine/render/Image.h"

#include <filesystem>

namespace {

// A developer run in the window: the board over the start city with the cheat panel open on it.
class CheatPanelWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 150;

    static constexpr int NoShot = 1 << 30;

    ~CheatPanelWindow() override { game::DeveloperTools::Reset(); }

    template <class Done>
    void RunUntil(Done done)
    {
        for (const int last = frames + 600; !done() && frames < last;)
            Frame();
    }
};

} // namespace

TEST_F(CheatPanelWindow, ThePanelOpensOverTheBoard)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_cheat_panel.png";
    const engine::Log::Capture log;
    game::DeveloperTools::Start(Runtime().Scenes(), {});
    StartInWindow(shot, ShotFrame);
    while (!game::Page_Debug::instance && frames < ShotFrame / 2)
        Frame();
    ASSERT_NE(game::Page_Debug::instance, nullptr);
    CutTitleShort();
    OpenBoardAt("Denver");
    game::Page_Debug::instance->OpenMenu();
    while (frames <= ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // The panel's dark window stands at the right under the status bar, its buttons blue on it (rows
    // counted from the top; the picture's own start at the bottom).
    int dark = 0, blue = 0;
    for (int y = 130; y < 400; ++y)
        for (int x = image->Width() - 400; x < image->Width() - 20; ++x) {
            const engine::Rgba8 p = image->At(x, image->Height() - 1 - y);
            dark += p.r < 40 && p.g < 40 && p.b < 40;
            blue += p.b > p.r + 30 && p.b > 80 && p.g < p.b;
        }
    EXPECT_GT(dark, 5000) << "the panel's window";
    EXPECT_GT(blue, 2000) << "its buttons";
}

// The ad test panel in the bottom left corner of a developer run, after a video watched to its end.
TEST_F(CheatPanelWindow, TheAdTestPanelAfterAVideo)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_ad_test_panel.png";
    const engine::Log::Capture log;
    game::DeveloperTools::Start(Runtime().Scenes(), {});
    StartInWindow(shot, NoShot);
    const auto panels = [this] { return Runtime().FindObjectsOfType<game::AdTestPanel>(); };
    RunUntil([&] { return !panels().empty(); });
    ASSERT_EQ(panels().size(), 1u);
    game::AdTestPanel* panel = panels().front();
    game::GameState::isPlaying = true;
    CutTitleShort();
    OpenBoardAt("Denver");
    RunUntil([] { return game::AdController::IsVideoReady(); });
    ASSERT_TRUE(game::AdController::IsVideoReady());
    // The title page fades out in game time, which the advert stops: it goes first.
    for (int i = 0; i < 120; ++i)
        Frame();
    panel->OnWatch();
    const auto advert = [this] {
        const auto adverts = Runtime().FindObjectsOfType<game::PlaceholderAdvert>();
        return adverts.empty() ? nullptr : adverts.front();
    };
    RunUntil([&] { return advert() != nullptr; });
    ASSERT_NE(advert(), nullptr);
    // The player watches the advert's seconds to the end, then closes it.
    for (int i = 0; i < int(game::PlaceholderAdvert::Seconds * 60) + 10; ++i)
        Frame();
    advert()->Close();
    RunUntil([] { return !game::AdController::isShowingAd; });
    Frame();
    Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    const engine::Node* result = game::Utils::Find(panel->GetNode(), "TXT_RESULT");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Object().GetComponent<engine::Label>()->Text(), "FINISHED_OK");
    std::filesystem::remove(shot);
    ASSERT_TRUE(backend->SaveScreenshot(shot));
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // The panel's dark frame in the bottom left corner, its light texts on it (rows from the bottom); small
    // text is drawn from the font's smaller mip levels, so few of its pixels are pure white.
    int dark = 0, white = 0;
    for (int y = 20; y < 110; ++y)
        for (int x = 20; x < 200; ++x) {
            const engine::Rgba8 p = image->At(x, y);
            dark += p.r < 40 && p.g < 40 && p.b < 60;
            white += p.r > 160 && p.g > 160 && p.b > 160;
        }
    EXPECT_GT(dark, 3000) << "the panel's frame";
    EXPECT_GT(white, 100) << "its texts";
}
