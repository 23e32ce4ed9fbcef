#include "globe/CameraController.h"
#include "globe/GlobeComponents.h"
#include "globe/LenseFlares.h"
#include "globe/SkyObjectMover.h"
#include "globe/Theme.h"
#include "globe/ThemeController.h"

#include "TestRuntime.h"

#include "core/CoreHooks.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Menu.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace game;
using engine::Material;
using engine::Rgba;
using engine::Vec3;
using engine::Vec4;
namespace math = engine::math;

namespace {

void ResetStatics()
{
    CameraController::Reset();
    ThemeController::Reset();
    GameState::Reset();
    GameSettings::Reset();
    Menu::Reset();
    CoreHooks::Reset();
}

std::shared_ptr<Theme> MakeTheme(float shade)
{
    auto theme = std::make_shared<Theme>();
    for (const auto& c : Theme::Colors())
        (*theme).*(c.field) = Rgba {shade, shade, shade, 1};
    for (const auto& f : Theme::Floats())
        (*theme).*(f.field) = shade;
    return theme;
}

// A main camera with its controller (no rig: the test places the camera) and the theme on it, the sun
// on -x far away.
class Sky : public TestRuntime {
protected:
    Sky()
    {
        ResetStatics();
        RegisterGlobeComponents();
        eye = &engine::SceneObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        eye->AddComponent<engine::Camera>();
        controller = &eye->AddComponent<CameraController>();
        sun = &engine::SceneObject::Create("Sun");
        sun->GetNode().SetPosition(Vec3(-100, 0, 0));
        theme = &eye->AddComponent<ThemeController>();
        theme->pivotSun = sun;
        theme->defaultTheme = MakeTheme(0.5f);
        theme->nightTheme = MakeTheme(0.1f);
        theme->spaceTheme = MakeTheme(0.9f);
        theme->matSky = std::make_shared<Material>("Globe/Sky");
        theme->matSunDisc = std::make_shared<Material>("Globe/Glow");
        theme->matTreeWhite = std::make_shared<Material>("Globe/Tree");
        PlaceCamera(Vec3(0, 0, -15));
    }
    ~Sky() override
    {
        runtime.reset();
        ResetStatics();
    }

    void PlaceCamera(Vec3 at) const
    {
        eye->GetNode().SetPosition(at);
        eye->GetNode().SetRotation(math::LookRotation(-at));
    }

    engine::SceneObject* eye = nullptr;
    engine::SceneObject* sun = nullptr;
    CameraController* controller = nullptr;
    ThemeController* theme = nullptr;
};

} // namespace

TEST(SunTerms, FromTheSunAgainstTheGlobesOutline)
{
    const Vec3 camera(0, 0, -15);
    const float rim = math::Degrees(std::asin(6.0f / 15.0f));
    // The sun seen exactly on the outline, straight behind the centre, and well clear in the sky.
    const Vec3 onOutline = camera + (math::AngleAxis(rim, Vec3(0, 1, 0)) * Vec3(0, 0, 1)) * 200.0f;
    struct Case {
        const char* what;
        Vec3 sun;
        float strength;
        float sunset;
    } cases[] = {
        {"on the outline", onOutline, 1, 1},
        {"on the outline, half strength", onOutline, 0.5f, 0.5f},
        {"behind the centre", Vec3(0, 0, 100), 1, 0},
        {"high in the sky", camera + Vec3(0, 100, 0), 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ThemeController::MeasureSun(c.sun, camera, c.strength).sunsetTerm, c.sunset, 1e-3f) << c.what;

    EXPECT_NEAR(ThemeController::MeasureSun(onOutline, camera, 1).outside, 0, 1e-3f);
    EXPECT_LT(ThemeController::MeasureSun(Vec3(0, 0, 100), camera, 1).outside, 0) << "hidden: negative";
    for (const auto& [dist, zoom] : std::vector<std::pair<float, float>> {{7, 0}, {8, 0}, {10.5f, 0.5f}, {13, 1}, {20, 1}})
        EXPECT_NEAR(ThemeController::MeasureSun(Vec3(-100, 0, 0), Vec3(0, 0, -dist), 1).zoomTerm, zoom, 1e-4f) << dist;
    // Inside the globe, or with the sun on the camera, nothing turns into a NaN.
    for (const Vec3 eye : {Vec3(0, 0, -3), Vec3(0, 0, 0), Vec3(-100, 0, 0)}) {
        const auto terms = ThemeController::MeasureSun(Vec3(-100, 0, 0), eye, 1);
        EXPECT_FALSE(std::isnan(terms.sunsetTerm) || std::isnan(terms.zoomTerm) || std::isnan(terms.outside));
    }
}

TEST_F(Sky, SunUsersAreRefreshedTenPerFrameInTurn)
{
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 25; ++i)
        materials.push_back(std::make_shared<Material>("Globe/SunLit"));
    theme->materialsWithSunPos = materials;
    // Each frame's batch, read by clearing what the frame wrote.
    const auto batch = [&](int first, int last) {
        std::vector<int> expected;
        for (int i = first; i <= last; ++i)
            expected.push_back(i);
        return expected;
    };
    const std::vector<std::vector<int>> frames {batch(0, 9), batch(10, 19), batch(20, 24), batch(0, 9)};
    for (size_t f = 0; f < frames.size(); ++f) {
        for (auto& m : theme->matSunUsers)
            m = std::make_shared<Material>("Globe/SunLit");
        Step();
        std::vector<int> touched;
        for (int i = 0; i < 25; ++i)
            if (theme->matSunUsers[size_t(i)]->HasProperty("_SunPos"))
                touched.push_back(i);
        EXPECT_EQ(touched, frames[f]) << "frame " << f;
    }
    EXPECT_EQ(theme->matSunUsers.size(), 25u) << "built once, never rebuilt";
}

TEST_F(Sky, SunUserGetsTheSunsPlaceTermsAndBlendedColours)
{
    auto land = std::make_shared<Material>("Globe/SunLit");
    theme->materialsWithSunPos = {land};
    Step();
    EXPECT_EQ(land->GetVector("_SunPos"), Vec4(-100, 0, 0, 0));
    // The controller starts at altitude 9: the blend has set off toward space.
    EXPECT_FLOAT_EQ(land->GetColor("_NightColor").r, 0.5f + 0.4f * theme->spaceLerp) << "the day theme's moon light";
    EXPECT_FLOAT_EQ(land->GetFloat("_ZoomTerm"), 1) << "15 units out";
    const Vec4 sky = theme->matSky->GetVector("_SkyNightColor");
    EXPECT_FLOAT_EQ(sky.x, 0.1f) << "the night theme gives the night sky";
    // The sun stands 90 degrees from the centre: (90 - rim) / 10 outside the outline.
    const float rim = math::Degrees(std::asin(6.0f / 15.0f));
    EXPECT_NEAR(theme->matSky->GetFloat("_DayTerm"), (90 - math::Degrees(std::atan(15.0f / 100.0f)) - rim) * 0.1f, 0.05f);
}

TEST_F(Sky, SpaceLerpFollowsTheAltitudeAtTwicePerSecondOfTheRemainingWay)
{
    Step();
    theme->spaceLerp = 0;
    controller->cameraGeoPos.altitude = 9;
    Step(60);
    EXPECT_NEAR(theme->spaceLerp, 1 - std::pow(1 - 2.0f / 60, 60), 1e-3f);
    EXPECT_GT(theme->spaceLerp, 0.85f);
    EXPECT_NEAR(theme->currentThemeBlend->colorSky.r, 0.5f + 0.4f * theme->spaceLerp, 1e-3f);
    controller->cameraGeoPos.altitude = 3;
    const float high = theme->spaceLerp;
    Step(60);
    EXPECT_NEAR(theme->spaceLerp, high * std::pow(1 - 2.0f / 60, 60), 1e-3f);
}

TEST_F(Sky, NothingIsWrittenWithoutAMainCameraOrAMissingTheme)
{
    auto land = std::make_shared<Material>("Globe/SunLit");
    theme->materialsWithSunPos = {land};
    theme->nightTheme = nullptr;
    Step();
    EXPECT_FALSE(land->HasProperty("_SunPos"));
    EXPECT_FALSE(theme->matSky->HasProperty("_SkyDayColor"));
}

TEST_F(Sky, QuitLeavesTheSharedMaterialsNeutral)
{
    auto land = std::make_shared<Material>("Globe/SunLit");
    theme->materialsWithSunPos = {land};
    Step();
    Runtime().AppQuit();
    EXPECT_EQ(land->GetVector("_SunPos"), Vec4(1, 1, 1, 0));
    EXPECT_EQ(land->GetColor("_LightColor"), (Rgba {0.01f, 0.01f, 0.01f, 1}));
    EXPECT_EQ(land->GetColor("_ContinentOutlineColor"), (Rgba {1, 1, 1, 0}));
    EXPECT_FLOAT_EQ(land->GetFloat("_TreeLimit"), 1);
    EXPECT_FLOAT_EQ(land->GetColor("_SunColor").r, 0.5f) << "the day theme's sun";
    EXPECT_EQ(theme->matSky->GetVector("_SunPos"), Vec4(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(theme->matTreeWhite->GetFloat("_TreeLimit"), 0);
    EXPECT_EQ(theme->currentTheme, theme->defaultTheme);
}

TEST(ThemeBlend, IntoItsOwnFirstTheme)
{
    auto a = MakeTheme(0.2f);
    const auto b = MakeTheme(0.6f);
    ThemeController::Blend(*a, *a, *b, 0.5f);
    EXPECT_FLOAT_EQ(a->colorSkySunset.g, 0.4f);
    EXPECT_FLOAT_EQ(a->cloudWrap, 0.4f);
    ThemeController::Blend(*a, *a, *b, 7);
    EXPECT_FLOAT_EQ(a->starColor.b, 0.6f) << "t is clamped";
}

class ThemeFile : public TestRuntime {};

TEST_F(ThemeFile, BadValuesAreLoggedWithTheFileAndTheKey)
{
    engine::Log::Capture log;
    const auto theme = Theme::Parse(R"({"theme": "T", "colorSky": [1, 0.5, 0.25], "sunStrength": "x", "fog": 1})", "Theme 'T'");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->colorSky, (Rgba {1, 0.5f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(theme->sunStrength, 1) << "a bad value keeps the default";
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Theme 'T', key 'sunStrength': expected a number"));
    EXPECT_TRUE(log.Contains("Theme 'T', key 'fog': unknown key"));
    EXPECT_EQ(Theme::Load("themes/NoSuchTheme"), nullptr);
    for (const char* shipped : {"themes/Day", "themes/Night", "themes/Space"})
        EXPECT_NE(Theme::Load(shipped), nullptr) << shipped;
}

namespace {

// A flare of two elements on a quad template, the sun a node the test moves across the screen.
class Flare : public Sky {
protected:
    Flare()
    {
        engine::Device::SetScreenSize(engine::Vec2(640, 480));
        auto& root = engine::SceneObject::Create("FlareRoot");
        auto& quad = engine::SceneObject::Create("Quad", &root.GetNode());
        auto& renderer = quad.AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMesh(std::make_shared<engine::Mesh>("Quad"));
        quad.SetActive(false);
        flare = &sun->AddComponent<LenseFlares>();
        flare->mat = std::make_shared<Material>("Globe/Flare");
        flare->root = &root;
        flare->origMeshFilter = engine::Handle<engine::MeshRenderer>(&renderer);
        flare->flares = {Element(0, 0, 1, false), Element(10, 1, 1, true), Element(3, 2, 2, false)};
        PlaceCamera(Vec3(0, 0, -15));
        Step();
    }

    static LenseFlareInfo Element(int cell, float pos, float size, bool rotate)
    {
        LenseFlareInfo info;
        info.imageIndex = cell;
        info.pos = pos;
        info.size = size;
        info.rotate = rotate;
        return info;
    }

    // Puts the sun at a screen point, far in front of the camera.
    void SunAt(float x, float y) const
    {
        const engine::Camera& camera = *CameraController::mainCamera;
        sun->GetNode().SetPosition(camera.ScreenToWorldPoint(Vec3(x, y, 150)));
    }

    Vec3 ScreenOf(size_t element) const
    {
        return CameraController::mainCamera->WorldToScreenPoint(flare->flares[element].mesh->GetNode().Position());
    }

    LenseFlares* flare = nullptr;
};

} // namespace

TEST_F(Flare, ElementsAreMadeWithTheirAtlasCellsAndLieAlongTheSunsLine)
{
    ASSERT_EQ(flare->meshes.size(), 3u);
    EXPECT_NE(flare->meshes[0], flare->meshes[1]) << "a mesh of its own each";
    const auto& uv = flare->meshes[1]->Uvs();
    ASSERT_EQ(uv.size(), 4u);
    EXPECT_EQ(uv[0], engine::Vec2(0.75f, 1 - 0.875f));
    EXPECT_EQ(uv[2], engine::Vec2(1.0f, 0.0f));
    EXPECT_EQ(flare->flares[2].mesh->GetNode().LocalScale(), Vec3(2));

    SunAt(100, 300);
    Step();
    EXPECT_NEAR(ScreenOf(0).x, 100, 0.05f);
    EXPECT_NEAR(ScreenOf(0).y, 300, 0.05f);
    EXPECT_NEAR(ScreenOf(2).x, 540, 0.05f) << "pos 2 lies as far past the centre";
    EXPECT_NEAR(ScreenOf(2).y, 180, 0.05f);
    EXPECT_NEAR(ScreenOf(2).z, LenseFlares::QuadDepth, 0.01f);
}

TEST_F(Flare, RotatedElementAtTheCentreJustFacesTheCamera)
{
    SunAt(320, 240);
    Step();
    const engine::Node& rotated = flare->flares[1].mesh->GetNode();
    const engine::Node& eyeNode = eye->GetNode();
    const engine::Quat q = rotated.Rotation();
    EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
    EXPECT_LT(math::Angle(q, eyeNode.Rotation()), 0.01f);
}

TEST_F(Flare, FadesAThirdOfTheRemainingWayPerFrameOffTheRightEdge)
{
    SunAt(320, 240);
    Step(120);
    EXPECT_NEAR(flare->opacity, 1, 1e-3f);
    SunAt(640, 240);
    for (const float expected : {2.0f / 3, 4.0f / 9, 8.0f / 27}) {
        Step();
        EXPECT_NEAR(flare->opacity, expected, 2e-3f);
    }
    EXPECT_NEAR(flare->mat->GetColor("_Color").a, flare->opacity, 1e-5f) << "brightness 1, white";
}

TEST_F(Sky, SkyObjectKeepsItsRadiusAndWeaves)
{
    auto& plane = engine::SceneObject::Create("Plane");
    plane.GetNode().SetPosition(Vec3(0, 0, -7));
    plane.GetNode().SetRotation(math::LookRotation(Vec3(1, 0, 0), Vec3(0, 0, -1)));
    auto& mover = plane.AddComponent<SkyObjectMover>();
    Step(600);
    EXPECT_FLOAT_EQ(mover.radius, 7);
    EXPECT_NEAR(math::Length(plane.GetNode().Position()), 7, 1e-3f);
    EXPECT_GT(math::Distance(plane.GetNode().Position(), Vec3(0, 0, -7)), 5) << "ten seconds at one unit a second";
    for (const float t : {0.0f, 40.0f, 100.0f}) {
        engine::Time::time = t;
        EXPECT_LE(std::abs(mover.GetTurnrate()), 21 + 7.1f);
    }
}
