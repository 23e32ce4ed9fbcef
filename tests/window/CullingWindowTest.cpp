#include "ShippedWindow.h"

#include "core/Page_FrontPage.h"
#include "globe/CameraController.h"
#include "world/GeoPos.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/sdl/GlRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
        EXPECT_EQ(Differing(*culled, *all), 0) << name;
    }

    // Pixels apart by more than the tolerance between two pictures of one size.
    static int Differing(const engine::Image& a, const engine::Image& b)
    {
        int differing = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) {
                const engine::Rgba8 p = a.At(x, y), q = b.At(x, y);
                differing += std::abs(p.r - q.r) > Tolerance || std::abs(p.g - q.g) > Tolerance || std::abs(p.b - q.b) > Tolerance;
            }
        return differing;
    }

    // The trees drawn as they stand from afar and their shadows by the cells in view, and only near, then
    // every tree with its trunk and every shadow mesh whole: only the stubs of trunks below far crowns and the
    // rims of far shadows may tell them apart.
    void ExpectFarTreesLookTheSame(const std::string& name)
    {
        const int farDrawn = DrawFar(Shot("window_far_" + name + ".png"));
        std::vector<std::pair<engine::MeshRenderer*, float>> withStandIns;
        std::vector<engine::MeshRenderer*> anyOrder;
        std::vector<std::pair<engine::MeshRenderer*, float>> hidden;
        for (engine::MeshRenderer* renderer : engine::Runtime::Get().FindObjectsOfType<engine::MeshRenderer>()) {
            if (renderer->FarMesh()) {
                withStandIns.emplace_back(renderer, renderer->FarFrom());
                renderer->SetFarMesh(renderer->FarMesh(), 1e9f);
            }
            if (renderer->BlendsInAnyOrder()) {
                anyOrder.push_back(renderer);
                renderer->SetBlendsInAnyOrder(false);
            }
            if (renderer->HiddenFrom() > 0) {
                hidden.emplace_back(renderer, renderer->HiddenFrom());
                renderer->SetHiddenFrom(0);
            }
        }
        ASSERT_FALSE(withStandIns.empty()) << "the trees have far stand-ins";
        ASSERT_FALSE(anyOrder.empty()) << "the trees' shadows are drawn by the cells in view";
        ASSERT_FALSE(hidden.empty()) << "the trees' shadows are left out far away";
        // The reference: every tree whole, every shadow mesh whole in its own order and at every distance.
        EXPECT_EQ(DrawFar(Shot("window_far_" + name + "_near.png")), 0);
        for (const auto& [renderer, from] : withStandIns)
            renderer->SetFarMesh(renderer->FarMesh(), from);
        for (engine::MeshRenderer* renderer : anyOrder)
            renderer->SetBlendsInAnyOrder(true);
        for (const auto& [renderer, from] : hidden)
            renderer->SetHiddenFrom(from);
        EXPECT_GT(farDrawn, 0) << name << ": every view reaches trees beyond the distance";
        const auto far = Screenshot(Shot("window_far_" + name + ".png"));
        const auto near = Screenshot(Shot("window_far_" + name + "_near.png"));
        ASSERT_TRUE(far && near);
        const int differing = Differing(*far, *near);
        EXPECT_LT(differing, far->Width() * far->Height() / 500) << name << ": " << differing << " pixels apart";
    }

    int DrawFar(const std::filesystem::path& file)
    {
        Draw(file);
        return backend->Renderer()->LastFrame().farDraws;
    }

    // One step of eight bits per channel: what a different order of equal-depth fragments may leave.
    static constexpr int Tolerance = 1;
    // The title globe from its low sweep, from space and from near the ground.
    static inline const std::pair<const char*, GeoPos> TitleViews[] = {
        {"title", GeoPos(20, 10, 3)}, {"space", GeoPos(-100, 30, 11)}, {"ground", GeoPos(10, 45, 0.6f)}};
};

} // namespace

TEST_F(CullingWindow, TheTitleGlobeLooksTheSameWithoutWhatLiesBehindIt)
{
    StartInWindow(Shot("window_culling_never.png"), NoShot);
    Page_FrontPage::instance->gameInProgress = true;
    for (const auto& [name, camera] : TitleViews) {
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

TEST_F(CullingWindow, FarTreesLoseOnlyTheirTrunks)
{
    StartInWindow(Shot("window_far_never.png"), NoShot);
    Page_FrontPage::instance->gameInProgress = true;
    for (const auto& [name, camera] : TitleViews) {
        HoldAt(camera);
        ExpectFarTreesLookTheSame(name);
    }
    OpenBoardAt("Denver");
    for (int frame = 0; frame < SettleFrames; ++frame)
        Frame();
    ExpectFarTreesLookTheSame("board");
}
