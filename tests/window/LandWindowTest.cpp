#include "ShippedWindow.h"

#include "globe/CameraController.h"
#include "world/GeoPos.h"

#include "engine/render/Image.h"

#include <filesystem>

using namespace game;

namespace {

// The shipped globe in the window, looked at from above the equator at 12.5 degrees east in daylight.
class LandWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 90;

    void HoldUntilShot(GeoPos camera)
    {
        while (frames < ShotFrame) {
            CameraController& rig = *CameraController::instance;
            rig.solarLongitude = camera.longitude;
            rig.cameraTilt = CameraController::FindTiltFromAltitude(camera.altitude);
            CameraController::SetGeoPos(camera);
            Frame();
        }
    }

    // The mean colour of a square of pixels round a place's projection.
    static engine::Vec3 ColourAt(const engine::Image& image, const GeoPos& place)
    {
        const engine::Vec3 s = place.GetScreenPos();
        engine::Vec3 sum(0);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const engine::Rgba8 p = image.At(int(s.x) + dx, int(s.y) + dy);
                sum += engine::Vec3(p.r, p.g, p.b);
            }
        return sum / 49.0f;
    }
};

bool IsLand(engine::Vec3 c) { return c.g > c.b + 20; }
bool IsSea(engine::Vec3 c) { return c.b > c.g + 20 && c.b > c.r + 20; }

} // namespace

TEST_F(LandWindow, CongoIsLandRightOfTheGulfOfGuineaWithNorthUp)
{
    const std::filesystem::path shot = GLOBETRAIL_LAND_SCREENSHOT;
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    HoldUntilShot(GeoPos(0, 12.5f, 6));
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);

    const GeoPos congo(0, 25), gulf(0, 0), atlantic(0, -25);
    const engine::Vec3 land = ColourAt(*image, congo);
    const engine::Vec3 sea = ColourAt(*image, gulf);
    EXPECT_TRUE(IsLand(land)) << land.r << " " << land.g << " " << land.b;
    EXPECT_TRUE(IsSea(sea)) << sea.r << " " << sea.g << " " << sea.b;
    // Land mirrored east to west would stand in the open Atlantic.
    const engine::Vec3 open = ColourAt(*image, atlantic);
    EXPECT_TRUE(IsSea(open)) << open.r << " " << open.g << " " << open.b;
    // Screen positions count from the bottom left: east is right, north is up.
    EXPECT_GT(congo.GetScreenPos().x, gulf.GetScreenPos().x + 100);
    EXPECT_GT(GeoPos(10, 12.5f).GetScreenPos().y, GeoPos(-10, 12.5f).GetScreenPos().y + 100);
}
