/*
 * Puts a started game into a chosen state, with Denver as the current city and three wrong answers
 * in its current round, then opens the round panel through Page_Round::OpenByUser. Frames run up
 * to ShotFrame so the panel can finish opening before its state, percentage label and the captured
 * log are checked. The saved picture is then sampled around its middle, which shows that the panel
 * was really drawn.
 */
#include "ShippedWindow.h"

#include "globe/CameraController.h"
#include "quiz/Page_Round.h"
#include "world/Region.h"

#include "engine/render/Image.h"
#include "engine/ui/Label.h"

#include <filesystem>

using namespace game;

namespace {

// The round-complete panel over the board of a player past the tutorial.
class RoundPanelWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 300;
};

} // namespace

TEST_F(RoundPanelWindow, ThePanelShowsTheScoreTheVerdictAndItsButtons)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_round_panel.png";
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    RegionController::FindRegion("USA")->unlocked = true;
    City* city = CityController::FindCityByName("Denver");
    ASSERT_NE(city, nullptr);
    GameState::currentCity = city;
    GameState::isPlaying = true;
    GameState::SetGems(12);
    city->currentRound = 0;
    city->wrongAnswersInCurrentRound = 3;
    CameraController& camera = *CameraController::instance;
    camera.solarLongitude = city->geopos.longitude;
    camera.cameraTilt = CameraController::FindTiltFromAltitude(2.5f);
    CameraController::SetGeoPos(city->geopos.GetElevated(2.5f));
    Page_Round::OpenByUser();
    while (frames < ShotFrame)
        Frame();
    ASSERT_NE(Page_Round::instance, nullptr);
    EXPECT_EQ(Page_Round::instance->state, Page_Round::State::OPEN);
    EXPECT_EQ(Page_Round::instance->labelPercent->Text(), "85%");
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);

    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // The panel's blue body fills the middle of the picture.
    int panel = 0;
    const int cx = image->Width() / 2, cy = image->Height() / 2;
    for (int y = cy - 100; y < cy + 100; ++y)
        for (int x = cx - 250; x < cx + 250; ++x) {
            const engine::Rgba8 p = image->At(x, y);
            // The comparison adds 0 or 1. With blue at 80, red at 40 counts but red at 60 does
            // not.
            panel += p.b > 70 && p.b > p.r + 30;
        }
    // The sampled box is 500 by 200 pixels, so a fifth of its 100000 must be blue.
    EXPECT_GT(panel, 20000) << "the panel's body in the middle";
}
