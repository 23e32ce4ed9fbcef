#include "ShippedWindow.h"

#include "core/Page_FrontPage.h"
#include "globe/CameraController.h"
#include "world/GeoPos.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/sdl/GlRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace game;

namespace {

// The same state of the shipped globe drawn twice, with the globe's horizon culling and without.
class CullingWindow : public ShippedWindow {
protected:
    static constexpr int SettleFrames = 60;
    // The pictures are drawn here, never by the frame's own screenshot.
    static constexpr int NoShot = 1 << 20;

    static std::filesystem::path Shot(const std::string& name) { return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / name; }

    void HoldAt(GeoPos camera)
    {
        for (int frame = 0; frame < SettleFrames; ++frame) {
            CameraController& rig = *CameraController::instance;
            rig.solarLongitude = camera.longitude + 20;
            rig.cameraTilt = CameraController::FindTiltFromAltitude(camera.altitude);
            CameraController::SetGeoPos(camera);
            Frame();
        }
    }

    // Draws the frame without stepping it and reads it back; the draw calls it took.
    int Draw(const std::filesystem::path& file)
    {
        const engine::Vec2 size = engine::Device::ScreenSize();
        backend->Renderer()->Render(int(size.x), int(size.y));
        EXPECT_TRUE(backend->SaveScreenshot(file));
        return backend->Renderer()->LastFrame().drawCalls;
    }

    // Pixels whose channels differ by more than the tolerance, for the pictures with and without
    // culling; the culled frame must also draw fewer calls.
    void ExpectSamePicture(const std::string& name)
    {
        engine::Camera& camera = *engine::Camera::Main();
        const float radius = camera.OccluderRadius();
        ASSERT_GT(radius, 0) << "the main camera culls behind the globe";
        const int culledCalls = Draw(Shot("window_culling_" + name + ".png"));
        camera.SetOccluder(engine::Vec3(0), 0);
        const int allCalls = Draw(Shot("window_culling_" + name + "_all.png"));
        camera.SetOccluder(engine::Vec3(0), radius);
        EXPECT_LT(culledCalls, allCalls) << name;
        const auto culled = Screenshot(Shot("window_culling_" + name + ".png"));
        const auto all = Screenshot(Shot("window_culling_" + name + "_all.png"));
        ASSERT_TRUE(culled && all);
        ASSERT_EQ(culled->Width(), all->Width());
        int differing = 0;
        for (int y = 0; y < culled->Height(); ++y)
            for (int x = 0; x < culled->Width(); ++x) {
                const engine::Rgba8 a = culled->At(x, y), b = all->At(x, y);
                differing += std::abs(a.r - b.r) > Tolerance || std::abs(a.g - b.g) > Tolerance || std::abs(a.b - b.b) > Tolerance;
            }
        EXPECT_EQ(differing, 0) << name;
    }

    // One step of eight bits per channel: what a different order of equal-depth fragments may leave.
    static constexpr int Tolerance = 1;
};

} // namespace

TEST_F(CullingWindow, TheTitleGlobeLooksTheSameWithoutWhatLiesBehindIt)
{
    StartInWindow(Shot("window_culling_never.png"), NoShot);
    Page_FrontPage::instance->gameInProgress = true;
    for (const auto& [name, camera] : {std::pair {"title", GeoPos(20, 10, 3)}, std::pair {"space", GeoPos(-100, 30, 11)},
             std::pair {"ground", GeoPos(10, 45, 0.6f)}}) {
        HoldAt(camera);
        ExpectSamePicture(name);
    }
}

TEST_F(CullingWindow, TheBoardOverDenverLooksTheSameWithoutWhatLiesBehindIt)
{
    StartInWindow(Shot("window_culling_never.png"), NoShot);
    OpenBoardAt("Denver");
    for (int frame = 0; frame < SettleFrames; ++frame)
        Frame();
    ExpectSamePicture("board");
}
