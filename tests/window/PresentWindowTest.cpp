#include "ShippedWindow.h"

#include "core/Page_FrontPage.h"

#include "globe/CameraController.h"
#include "globe/Cessna.h"
#include "globe/CloudController.h"
#include "globe/CloudDissolver.h"
#include "globe/LenseFlares.h"
#include "globe/PoofController.h"
#include "globe/SeaAnimals.h"
#include "globe/ThemeController.h"
#include "world/GeoPos.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace game;

namespace {

// The shipped globe off the title page, the camera and the sun held where the test puts them; each
// test saves several pictures of one run into the build folder.
class PresentWindow : public ShippedWindow {
protected:
    // The backend's own shot never comes: the test saves its pictures itself.
    static constexpr int NoShot = 1 << 30;

    void Start()
    {
        StartInWindow(Shot("unused"), NoShot);
        ASSERT_EQ(Menu::GetState(), Menu::State::FrontPage);
        // The globe itself is under test: the title page's panels stay out of the pictures.
        if (Page_FrontPage::instance)
            Page_FrontPage::instance->Object().SetActive(false);
    }

    static std::filesystem::path Shot(const std::string& name)
    {
        return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / ("window_" + name + ".png");
    }

    void Hold(GeoPos camera, float solarLongitude, int count)
    {
        for (int i = 0; i < count; ++i) {
            CameraController& rig = *CameraController::instance;
            rig.solarLongitude = solarLongitude;
            rig.cameraTilt = CameraController::FindTiltFromAltitude(camera.altitude);
            CameraController::SetGeoPos(camera);
            Frame();
        }
    }

    std::optional<engine::Image> Save(const std::string& name) const
    {
        const auto file = Shot(name);
        std::filesystem::remove(file);
        return backend->SaveScreenshot(file) ? Screenshot(file) : std::nullopt;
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

    // Near-white, unsaturated pixels (puffs) in a square of the given half size round a screen point.
    static int WhitePixels(const engine::Image& image, engine::Vec3 screen, int half)
    {
        int white = 0;
        for (int y = int(screen.y) - half; y <= int(screen.y) + half; ++y)
            for (int x = int(screen.x) - half; x <= int(screen.x) + half; ++x) {
                if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height())
                    continue;
                const engine::Rgba8 p = image.At(x, y);
                white += p.r > 200 && p.g > 200 && p.b > 200;
            }
        return white;
    }

    static engine::Vec3 OnScreen(engine::Vec3 world)
    {
        return CameraController::mainCamera->WorldToScreenPoint(world);
    }

    int Problems(const engine::Log::Capture& log) const
    {
        return log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning);
    }
};

} // namespace

// From high over longitude 0 the day side follows the sun: with the sun over 70 east the right is lit
// and the left is night, with the sun over 70 west the other way round.
TEST_F(PresentWindow, TheLitAndTheNightSideMoveWithTheDayCycle)
{
    engine::Log::Capture log;
    Start();
    const GeoPos high(0, 0, 11);
    Hold(high, 70, 20);
    const auto east = Save("day_east");
    Hold(high, -70, 20);
    const auto west = Save("day_west");
    ASSERT_TRUE(east && west);
    EXPECT_EQ(Problems(log), 0);
    const int cx = east->Width() / 2, cy = east->Height() / 2;
    const float rightEast = Brightness(*east, cx + 220, cy), leftEast = Brightness(*east, cx - 220, cy);
    const float rightWest = Brightness(*west, cx + 220, cy), leftWest = Brightness(*west, cx - 220, cy);
    EXPECT_GT(rightEast, 70) << "lit right under an eastern sun";
    EXPECT_LT(leftEast, rightEast * 0.5f) << "night left under an eastern sun";
    EXPECT_GT(leftWest, 70) << "lit left under a western sun";
    EXPECT_LT(rightWest, leftWest * 0.5f) << "night right under a western sun";
}

// Climbing above altitude 6 over the lit side blends the day sky into space: the blend rises over
// the frames and the light sky corner turns dark.
TEST_F(PresentWindow, SpaceComesAsTheCameraClimbs)
{
    engine::Log::Capture log;
    Start();
    struct Stage {
        const char* name;
        float altitude;
        int frames;
    };
    float lastLerp = -1;
    float firstCorner = -1, lastCorner = 256;
    for (const Stage& stage : {Stage {"low", 2, 90}, Stage {"climbing", 11, 25}, Stage {"space", 11, 90}}) {
        Hold(GeoPos(0, 0, stage.altitude), 0, stage.frames);
        const auto shot = Save(std::string("climb_") + stage.name);
        ASSERT_TRUE(shot);
        const float lerp = ThemeController::instance->spaceLerp;
        const float corner = Brightness(*shot, 20, shot->Height() - 20);
        EXPECT_GT(lerp, lastLerp) << stage.name;
        lastLerp = lerp;
        firstCorner = firstCorner < 0 ? corner : firstCorner;
        lastCorner = corner;
    }
    EXPECT_GT(firstCorner, 150) << "the day sky low down";
    EXPECT_GT(lastLerp, 0.9f);
    EXPECT_LT(lastCorner, 20) << "the space sky";
    EXPECT_EQ(Problems(log), 0);
}

// The sun just beside the globe's outline shows its flares; turned behind the globe they fade out.
TEST_F(PresentWindow, FlaresFadeWhenTheSunGoesBehindTheGlobe)
{
    Start();
    const GeoPos high(0, 0, 11);
    const LenseFlares* flares = ThemeController::instance->lensFlareNew.Get();
    ASSERT_NE(flares, nullptr);
    const auto sunOnScreen = [] { return OnScreen(ThemeController::instance->pivotSun->GetNode().Position()); };
    Hold(high, 150, 30);
    EXPECT_GT(flares->opacity, 0.9f) << "the sun in view beside the globe";
    const auto beside = Save("flares_beside");
    const engine::Vec3 sunBeside = sunOnScreen();
    Hold(high, 175, 2);
    const float fading = flares->opacity;
    EXPECT_LT(fading, 0.9f);
    EXPECT_GT(fading, 0.0f) << "it fades, it does not switch off";
    Save("flares_fading");
    Hold(high, 175, 30);
    EXPECT_LT(flares->opacity, 0.01f) << "the sun behind the globe";
    const auto behind = Save("flares_behind");
    const engine::Vec3 sunBehind = sunOnScreen();
    ASSERT_TRUE(beside && behind);
    EXPECT_GT(Brightness(*beside, int(sunBeside.x), int(sunBeside.y)), 200) << "the sun and its glare";
    EXPECT_LT(Brightness(*behind, int(sunBehind.x), int(sunBehind.y)), 150) << "the globe hides the sun";
}

// Clouds drift round the globe; one put in the plane's way pops in a ring of drawn puffs, and on the
// title page the pop gives no prize.
TEST_F(PresentWindow, CloudsDriftAndPopInPuffsWhenThePlaneCrossesThem)
{
    engine::Log::Capture log;
    Start();
    auto planes = Runtime().FindObjectsOfType<Cessna>();
    ASSERT_EQ(planes.size(), 1u);
    engine::Node& plane = planes.front()->GetNode();
    const auto over = [&] { return GeoPos(plane.Position()).GetElevated(2.5f); };
    // The spawner fills the sky from the scene's start.
    for (int i = 0; i < 600 && CloudDissolver::ActiveClouds().size() < 2; ++i)
        Hold(over(), GeoPos(plane.Position()).longitude, 1);
    ASSERT_GE(CloudDissolver::ActiveClouds().size(), 2u);
    CloudDissolver* cloud = CloudDissolver::ActiveClouds().front();
    const engine::Vec3 start = cloud->GetNode().Position();
    // Held over the cloud a while, its mover carries it on.
    const GeoPos overCloud = GeoPos(start).GetElevated(2.5f);
    Hold(overCloud, overCloud.longitude, 60);
    EXPECT_GT(engine::math::Length(cloud->GetNode().Position() - start), 0.05f) << "the cloud drifts";
    Save("clouds_drifting");

    const int coins = CloudController::coinsInBowl, tokens = CloudController::tokensInBowl;
    engine::ParticleSystem* puffs = PoofController::self->particlePoof.Get();
    ASSERT_NE(puffs, nullptr);
    const engine::Handle<CloudDissolver> popped(cloud);
    const GeoPos meeting = over();
    for (int i = 0; i < 4 && popped; ++i) {
        popped->GetNode().SetPosition(plane.Position());
        Hold(meeting, meeting.longitude, 1);
    }
    EXPECT_FALSE(popped && popped->state != CloudDissolver::State::OFF) << "the plane popped the cloud";
    EXPECT_GT(puffs->ParticleCount(), 0);
    Hold(meeting, meeting.longitude, 3);
    const auto shot = Save("cloud_popped");
    ASSERT_TRUE(shot);
    const int white = WhitePixels(*shot, OnScreen(plane.Position()), 80);
    EXPECT_GT(white, 30) << "the puffs are drawn round the plane";
    EXPECT_EQ(CloudController::coinsInBowl, coins) << "no prize on the title page";
    EXPECT_EQ(CloudController::tokensInBowl, tokens);
    EXPECT_EQ(Problems(log), 0);
}

// Off the American coast an animal leaps out of the sea with a splash.
TEST_F(PresentWindow, SeaAnimalsLeapOffTheCoast)
{
    engine::Log::Capture log;
    Start();
    auto herds = Runtime().FindObjectsOfType<SeaAnimals>();
    ASSERT_EQ(herds.size(), 1u);
    SeaAnimals& herd = *herds.front();
    const engine::Node& spot = herd.spawnPoints.front()->GetNode();
    herd.spawnPoints.resize(1);
    const size_t before = herd.GetNode().ChildCount();
    herd.elapsedTime = herd.spawnRate;
    const GeoPos camera = GeoPos(spot.Position()).GetElevated(0.8f);
    Hold(camera, camera.longitude, 20);
    EXPECT_EQ(herd.GetNode().ChildCount(), before + 2) << "the animal and its splash";
    const auto shot = Save("sea_animals");
    ASSERT_TRUE(shot);
    EXPECT_EQ(Problems(log), 0);
}

// The interface confetti rains down the screen in the interface plane, drawn by the interface camera and
// by no other: the globe's camera never sees it.
TEST_F(PresentWindow, InterfaceConfettiFallsAcrossTheScreen)
{
    engine::Log::Capture log;
    Start();
    const GeoPos over {10, 0, 9};
    Hold(over, 0, 3);
    // The sky beside the globe holds only the fixed stars: what changes there is the confetti.
    const auto changedSky = [](const engine::Image& a, const engine::Image& b) {
        int n = 0;
        for (int y = a.Height() / 2; y < a.Height(); ++y)
            for (int x = 0; x < a.Width() / 6; ++x) {
                const engine::Rgba8 p = a.At(x, y), q = b.At(x, y);
                n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 90;
            }
        return n;
    };
    const auto before = Save("confetti_before");
    ASSERT_TRUE(before);
    PoofController::AddGuiConfetti();
    Hold(over, 0, 50);
    const auto during = Save("confetti_falling");
    ASSERT_TRUE(during);
    EXPECT_GT(changedSky(*before, *during), 100);
    const engine::Camera* ui = engine::Camera::Ui();
    ASSERT_NE(ui, nullptr);
    const int layer = engine::Layers::NameToLayer("UI");
    EXPECT_TRUE(ui->CullingMask() & (1u << layer));
    EXPECT_FALSE(CameraController::mainCamera->CullingMask() & (1u << layer));
    EXPECT_EQ(Problems(log), 0);
}
