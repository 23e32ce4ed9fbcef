#include "ShippedWindow.h"

#include "progression/Page_GameState.h"
#include "progression/Page_RegionUnlock.h"

#include "world/Objective.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"

#include "core/GameSettings.h"
#include "core/GameState.h"

#include "engine/render/Image.h"

#include <filesystem>
#include <string>

using namespace game;

namespace {

// The board over Denver with the locked regions' look, then Canada bought with gems.
class RegionUnlockWindow : public ShippedWindow {
protected:
    static constexpr int BoardFrames = 60;

    void BuyCanadaFromTheBoard(const std::filesystem::path& shot, int shotFrame)
    {
        StartInWindow(shot, shotFrame);
        OpenBoardAt("Denver");
        while (frames < BoardFrames)
            Frame();
        Region& canada = *RegionController::FindRegion("Canada");
        GameState::SetGems(GameSettings::Instance()->gemsToUnlockRegion);
        canada.regionLock->OnCheat();
        ASSERT_TRUE(Menu::IsState(Menu::State::RegionUnlock));
    }

    static std::filesystem::path Shot(const char* name) { return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / name; }
};

} // namespace

// A lock whose second objective has just been met: the panel open over Canada, the row stamped.
TEST_F(RegionUnlockWindow, ALockStampsItsNewlyMetObjective)
{
    const auto shot = Shot("window_unlock_stamp.png");
    engine::Log::Capture log;
    constexpr int ShotFrame = BoardFrames + 320;
    StartInWindow(shot, ShotFrame);
    OpenBoardAt("Denver");
    while (frames < BoardFrames)
        Frame();
    RegionLock& lock = *RegionController::FindRegion("Canada")->regionLock;
    Objective& row = *lock.objectives.at(1);
    row.count = 0;
    Page_RegionUnlock::StartObjectiveUnlock();
    ASSERT_EQ(Page_RegionUnlock::instance->currentLock.Get(), &lock);
    while (frames < ShotFrame)
        Frame();
    EXPECT_TRUE(row.check);
    EXPECT_TRUE(lock.maximized);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ASSERT_TRUE(Screenshot(shot));
}

// Mid-sweep: the tree line has uncovered the north of the region and its northern cities have popped.
TEST_F(RegionUnlockWindow, TheSweepUncoversCanadaFromTheNorth)
{
    const auto shot = Shot("window_unlock_sweep.png");
    engine::Log::Capture log;
    constexpr int ShotFrame = BoardFrames + 330;
    BuyCanadaFromTheBoard(shot, ShotFrame);
    while (frames < ShotFrame)
        Frame();
    EXPECT_EQ(Page_RegionUnlock::instance->state, Page_RegionUnlock::State::UNLOCKING_REGION);
    EXPECT_TRUE(Page_RegionUnlock::instance->unlockSequenceInProgress);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ASSERT_TRUE(Screenshot(shot));
}

// The banner announces the region while its outline flashes.
TEST_F(RegionUnlockWindow, TheBannerAnnouncesCanada)
{
    const auto shot = Shot("window_unlock_banner.png");
    engine::Log::Capture log;
    constexpr int ShotFrame = BoardFrames + 560;
    BuyCanadaFromTheBoard(shot, ShotFrame);
    while (frames < ShotFrame)
        Frame();
    EXPECT_TRUE(Page_GameState::instance->IsMessageShown());
    EXPECT_TRUE(RegionController::FindRegion("Canada")->unlocked);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ASSERT_TRUE(Screenshot(shot));
}
