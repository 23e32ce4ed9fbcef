/*
 * Checks the status bar's counters and its message banner over the Denver board, by label text and
 * by pixel colour. The player's values are set after the start and pushed to the page, then the
 * board opens. The frames before the shot are split in two: first the bar comes in, then the
 * banner is shown for the last 60.
 */
#include "ShippedWindow.h"

#include "globe/CameraController.h"
#include "progression/Page_GameState.h"
#include "world/Region.h"

#include "engine/render/Image.h"
#include "engine/ui/Label.h"

#include <filesystem>

using namespace game;

namespace {

// The status bar over the travel board of a player past the tutorial.
class StatusBarWindow : public ShippedWindow {
protected:
    // Loading may take up to 85 of these frames, which leaves at least 25 before the banner is
    // requested at frame 110.
    static constexpr int ShotFrame = 170;

};

} // namespace

TEST_F(StatusBarWindow, TheBarSlidesInOverTheBoardWithItsCountersAndTheBanner)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_status_bar.png";
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    GameState::SetLevel(2);
    // Stars are a running total, so the earlier levels' sum is added to make the label read 3 of
    // this level's 10.
    GameState::SetStars(GameState::GetNumTotalStarsBeforeThisLevel() + 3);
    GameState::SetGems(12);
    GameState::SetNumTokens(4);
    GameState::tokenRegenTime = engine::WallClock::Now().AddSeconds(-120);
    GameState::SetMoney(1250);
    Page_GameState::RefreshFromGameState(); // as the load does
    GameState::isPlaying = true;
    OpenBoardAt("Denver");
    while (frames < ShotFrame - 60)
        Frame();
    ASSERT_TRUE(Page_GameState::IsGameStateShown());
    Page_GameState::instance->ShowMessage("Denver", "Welcome back", true);
    while (frames < ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(Page_GameState::labelMoney->Text(), "1250") << "the count-up has reached the balance";
    EXPECT_EQ(Page_GameState::instance->labelStars->Text(), "3 / 10");

    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // The bar's dark blue frames run along the top of the picture; the coin is gold at its left.
    int panel = 0;
    int gold = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < image->Width(); ++x) {
            // Rows count from the bottom, so y is turned round to scan the top 60.
            const engine::Rgba8 p = image->At(x, image->Height() - 1 - y);
            // A pixel such as 30, 50, 90 counts: its blue is above 60 and more than 25 over its
            // red, which is under 70.
            panel += p.b > 60 && p.b > p.r + 25 && p.r < 70;
            gold += x < 200 && p.r > 200 && p.g > 150 && p.b < 90;
        }
    EXPECT_GT(panel, 5000) << "the bar's frames at the top";
    EXPECT_GT(gold, 100) << "the coin of the coin counter";
}
