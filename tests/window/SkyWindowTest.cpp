#include "ShippedWindow.h"

#include "core/Page_FrontPage.h"
#include "globe/CameraController.h"
#include "globe/LenseFlares.h"
#include "globe/ThemeController.h"
#include "world/GeoPos.h"

#include "engine/render/Image.h"

#include <filesystem>

using namespace game;

namespace {

// The shipped globe in the window with the camera and the sun held where the test puts them.
class SkyWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 90;

    void HoldUntilShot(GeoPos camera, float solarLongitude)
    {
        // The title page lights the side in view until a game is under way: it leaves the sun alone then.
        ASSERT_NE(Page_FrontPage::instance, nullptr);
        Page_FrontPage::instance->gameInProgress = true;
        while (frames < ShotFrame) {
            CameraController& rig = *CameraController::instance;
            rig.solarLongitude = solarLongitude;
            rig.cameraTilt = CameraController::FindTiltFromAltitude(camera.altitude);
            CameraController::SetGeoPos(camera);
            Frame();
        }
    }

    // Mean brightness of a square of pixels round (x, y), from the bottom-left.
    static float Brightness(const engine::Image& image, int x, int y)
    {
        float sum = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const engine::Rgba8 p = image.At(x + dx, y + dy);
                sum += (p.r + p.g + p.b) / 3.0f;
            }
        return sum / 81;
    }
};

} // namespace

TEST_F(SkyWindow, TheSunLightsOneSideTheOtherIsNightAndSpaceIsDarkFromHighUp)
{
    const std::filesystem::path shot = GLOBETRAIL_SPACE_SCREENSHOT;
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    // High up over longitude 0 with the sun over 70 east: the right side is day, the left night.
    HoldUntilShot(GeoPos(0, 0, 11), 70);
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    ASSERT_NE(ThemeController::instance, nullptr);
    EXPECT_GT(ThemeController::instance->spaceLerp, 0.9f);
    const int cx = image->Width() / 2, cy = image->Height() / 2;
    const float day = Brightness(*image, cx + 200, cy);
    const float night = Brightness(*image, cx - 300, cy);
    EXPECT_GT(day, 70) << "the lit side";
    EXPECT_LT(night, day * 0.5f) << "the night side";
    EXPECT_LT(Brightness(*image, 20, 20), 20) << "the space sky in the corner";
}

TEST_F(SkyWindow, NearTheGroundUnderTheSunTheSkyIsDayBlue)
{
    const std::filesystem::path shot = GLOBETRAIL_SKY_SCREENSHOT;
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    // Low over longitude 0 with the sun overhead.
    HoldUntilShot(GeoPos(0, 0, 1.5f), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    int sky = 0;
    for (int y = 0; y < image->Height(); y += 8)
        for (int x = 0; x < image->Width(); x += 8) {
            const engine::Rgba8 p = image->At(x, y);
            sky += p.b > 200 && p.g > 150 && p.r > 90;
        }
    EXPECT_GT(sky, 600) << "the light day sky over the horizon";
}
