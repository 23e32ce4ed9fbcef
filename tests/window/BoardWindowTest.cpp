/*
 * These tests open the travel board in the real window and check one screenshot each: the start
 * city, the camera in flight and a souvenir at its city. The picture is tied to a fixed frame
 * number given at the start, so each test arranges its scene first and then runs frames up to that
 * number before reading the file. The checks combine pixels or picture size with the log and the
 * state of the game.
 */
#include "ShippedWindow.h"

#include "globe/CameraController.h"
#include "world/Region.h"
#include "world/Wonder.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "engine/render/Image.h"

#include <filesystem>
#include <optional>

using namespace game;

namespace {

// The shipped scenes in the window: the start-up, then the travel board over the start city.
class BoardWindow : public ShippedWindow {
protected:
    // The frame whose picture is saved. Set-up frames count towards it, so the scene has to stand
    // before it is reached.
    static constexpr int ShotFrame = 150;


    // The souvenirs of a few cities, acquired and standing at their places.
    static void AcquireSouvenirs()
    {
        for (const char* name : {"Statue of Liberty", "Eiffel Tower", "Big Ben"}) {
            WonderInfo* info = WonderController::FindWonderByName(name);
            ASSERT_NE(info, nullptr) << name;
            WonderController::AcquireWonder(*info, true, false);
        }
    }

};

} // namespace

TEST_F(BoardWindow, TheStartCityWithItsNeighboursAndTheFadingWeb)
{
    const std::filesystem::path shot = GLOBETRAIL_BOARD_SCREENSHOT;
    // The capture starts before the window does, so a warning during the start-up fails the test
    // too.
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    ASSERT_TRUE(Loader::isReady);
    OpenBoardAt("Denver");
    while (frames < ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);

    const auto bytes = engine::FileSystem::ReadAllBytes(shot);
    ASSERT_TRUE(bytes);
    const auto image = engine::Image::Decode(*bytes, "screenshot");
    ASSERT_TRUE(image);
    // The selected start city sits in the middle of the view: its spot is red.
    int red = 0;
    // The square of 120 by 120 pixels lies around (640, 360), the middle of the 1280 by 720
    // picture.
    for (int y = 300; y < 420; ++y)
        for (int x = 580; x < 700; ++x) {
            const engine::Rgba8 p = image->At(x, y);
            red += p.r > 180 && p.g < 90 && p.b < 90;
        }
    EXPECT_GT(red, 20) << "the red spot of the current city";
}

TEST_F(BoardWindow, TheCameraFliesFromTheStartCityToNewYork)
{
    constexpr int FlightFrames = 60;
    const std::filesystem::path shot = GLOBETRAIL_FLIGHT_SCREENSHOT;
    StartInWindow(shot, ShotFrame);
    OpenBoardAt("Denver");
    AcquireSouvenirs();
    Frame();
    const City* newYork = CityController::FindCityByName("New York");
    ASSERT_NE(newYork, nullptr);
    // This form works out the flight time itself and returns it; New York is elsewhere, so it must
    // be above zero.
    const float seconds = CameraController::StartGeoPosLerp(newYork->geopos.GetElevated(2.5f),
        Interpolate::Mode::EASE_INOUT2, 1);
    EXPECT_GT(seconds, 0);
    // The screenshot frame falls in the middle of the glide.
    while (frames < ShotFrame - FlightFrames / 2)
        Frame();
    // This form is given the duration. The glide starts at frame 120 and lasts 60 frames, so the
    // picture at frame 150 catches it halfway.
    CameraController::StartGeoPosLerp(newYork->geopos.GetElevated(2.5f), float(FlightFrames) * FrameStep,
        Interpolate::Mode::EASE_INOUT2);
    while (frames < ShotFrame)
        Frame();
    EXPECT_TRUE(CameraController::IsLerping()) << "the picture is taken in flight";
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 1280);
}

TEST_F(BoardWindow, ASouvenirStandsAtItsCity)
{
    const std::filesystem::path shot = GLOBETRAIL_SOUVENIR_SCREENSHOT;
    StartInWindow(shot, ShotFrame);
    // Here the capture starts after the window, so only errors from the board and the souvenirs
    // count.
    engine::Log::Capture log;
    OpenBoardAt("New York");
    AcquireSouvenirs();
    CameraController& camera = *CameraController::instance;
    // The tilt is derived from the same altitude as the position below; a change to one needs the
    // other.
    camera.cameraTilt = CameraController::FindTiltFromAltitude(1.2f);
    CameraController::SetGeoPos(CityController::FindCityByName("New York")->geopos.GetElevated(1.2f));
    while (frames < ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    const WonderInfo* liberty = WonderController::FindWonderByName("Statue of Liberty");
    ASSERT_NE(liberty, nullptr);
    EXPECT_NE(WonderController::FindSouvenirPivot(*liberty), nullptr) << "its model stands on the globe";
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Height(), 720);
}
