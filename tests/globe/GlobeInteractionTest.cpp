/*
 * Drives the globe's drag, roll and zoom frame by frame with scripted touches. Pointer movement
 * goes into a static store, unappliedSpin, and a frame applies a share of it to the camera's
 * place; zoom has a store of its own. DraggingPage makes the call and records the store around it,
 * so that tests can compare exact numbers. Statics outlive a test, so the fixture clears them
 * before and after. Tests advance time through Frame, which feeds the script first.
 */
#include "globe/CameraController.h"
#include "globe/GlobeComponents.h"
#include "globe/GlobeInteraction.h"
#include "globe/InputController.h"

#include "TestRuntime.h"

#include "world/AchievementHooks.h"

#include "core/CoreHooks.h"
#include "core/GameSettings.h"
#include "core/Hook.h"
#include "core/Menu.h"

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace game;
using engine::InputScript;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float ScreenHeight = 1080;
// At 1 / 60 of a second the share below is 4 / 60 = 1 / 15, so a store of 600 gives 40 in one
// frame.
constexpr float Dt = RuntimeSetUp::FrameStep;
// The share of the store one frame applies at 60 frames a second.
constexpr float FrameShare = 4 * Dt;

void ResetStatics()
{
    GlobeInteraction::Reset();
    CameraController::Reset();
    InputController::Reset();
    GameSettings::Reset();
    Menu::Reset();
    CoreHooks::Reset();
    engine::Input::Reset();
}

class Achievements final : public AchievementHooks {
public:
    void MarkAsAccomplished(std::string_view name) override { marked.emplace_back(name); }
    std::vector<std::string> marked;
};

// Calls the drag once a frame, as a page would, and notes what the store held around the call.
class DraggingPage : public engine::Component {
public:
    bool allowInput = true;
    Vec3 before {0}, delta {0}, after {0};
    bool dragging = false;

protected:
    void Tick() override
    {
        // The call changes the store, so the old store and the movement about to be added have to
        // be read ahead of it.
        before = GlobeInteraction::unappliedSpin;
        delta = InputController::GetDeltaPos();
        dragging = InputController::IsDragging();
        GlobeInteraction::PerformGlobeDragging(allowInput);
        after = GlobeInteraction::unappliedSpin;
    }
};

// The main camera with its controller, the input controller and a page that drags, on a 1920 x 1080 screen.
class GlobeDrag : public TestRuntime {
protected:
    GlobeDrag()
    {
        ResetStatics();
        RegisterGlobeComponents();
        engine::Device::SetScreenSize(Vec2(1920, ScreenHeight));
        Hook<AchievementHooks>::Set(&achievements);
        auto& eye = engine::SceneObject::Create("Main Camera");
        eye.SetTag("MainCamera");
        eye.AddComponent<engine::Camera>();
        camera = &eye.AddComponent<CameraController>();
        engine::SceneObject::Create("Input").AddComponent<InputController>();
        page = &engine::SceneObject::Create("Page").AddComponent<DraggingPage>();
        Frame();
        CameraController::cameraSinus = false;
    }
    ~GlobeDrag() override
    {
        // The runtime goes first, while the achievements the hook points to still exist. The
        // statics are cleared once no component is left to write to them.
        runtime.reset();
        ResetStatics();
    }

    void Frame()
    {
        // Step advances frameCount, so the script is given the number of the frame about to run. A
        // bare Step would leave out that frame's input.
        script.Apply(engine::Time::frameCount + 1);
        Step();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    static int64_t NextFrame() { return engine::Time::frameCount + 1; }

    Achievements achievements;
    InputScript script;
    CameraController* camera = nullptr;
    DraggingPage* page = nullptr;
};

} // namespace

TEST_F(GlobeDrag, AReleasedSpinAppliesAShareAndRemovesHalfOfIt)
{
    struct Case {
        float lattitude;
        float altitude;
        float k;          // longitude factor
        float altFactor;  // the altitude as the step counts it
    };
    // The factors fit 2 - cos(latitude): 1, 1.5 and 2 for 0, 60 and 90. An altitude of 11 counts
    // as 10.
    for (const Case c : {Case {0, 2, 1, 2}, Case {60, 2, 1.5f, 2}, Case {90, 2, 2, 2}, Case {0, 11, 1, 10}}) {
        SCOPED_TRACE(c.lattitude);
        camera->cameraGeoPos = GeoPos(c.lattitude, 0, c.altitude);
        GlobeInteraction::unappliedSpin = Vec3(600, 300, 0);
        Frame();
        const Vec3 applied = Vec3(600, 300, 0) * FrameShare;
        // Of 600, 40 is applied and 20 removed, which leaves 580. At latitude 0 and altitude 2 the
        // speed is 40 / 1080 * 2 * 15, about 1.11.
        EXPECT_NEAR(page->after.x, 600 - applied.x * 0.5f, 1e-3f);
        EXPECT_NEAR(page->after.y, 300 - applied.y * 0.5f, 1e-3f);
        EXPECT_NEAR(GlobeInteraction::spinSpeedAvg.x, c.k * applied.x / ScreenHeight * c.altFactor * 15, 1e-4f);
        EXPECT_NEAR(GlobeInteraction::spinSpeedAvg.y, applied.y / ScreenHeight * c.altFactor * 15, 1e-4f);
    }
}

TEST_F(GlobeDrag, AReleasedSpinRollsOnAndDiesAway)
{
    camera->cameraGeoPos = GeoPos(0, 0, 2);
    GlobeInteraction::unappliedSpin = Vec3(540, 0, 0);
    // Each frame keeps 29 / 30 of the store, so about 0.02 of the 540 is left after 300. The 1080
    // applied in all is one screen height, which at altitude 2 turns the globe by 30 degrees.
    Frames(300);
    EXPECT_LT(GlobeInteraction::unappliedSpin.x, 1.0f);
    // Each frame applies a share but removes half of it: twice the store is applied in all.
    EXPECT_NEAR(-camera->cameraGeoPos.longitude, 2 * 540 / ScreenHeight * 2 * 15, 0.2f);
}

TEST_F(GlobeDrag, AOneFingerDragUsesUpWhatItApplies)
{
    camera->cameraGeoPos = GeoPos(0, 0, 2);
    script.Drag(NextFrame(), {500, 500}, {900, 500}, 20, InputScript::Pointer::Touch);
    bool sawDrag = false;
    for (int i = 0; i < 20; ++i) {
        Frame();
        if (!page->dragging)
            continue;
        sawDrag = true;
        const Vec3 stored = page->before + page->delta;
        // While the finger drags, the whole share is removed, not half of it: 14 / 15 of the sum
        // stays.
        EXPECT_NEAR(page->after.x, stored.x * (1 - FrameShare), 1e-3f);
    }
    EXPECT_TRUE(sawDrag);
    EXPECT_LT(camera->cameraGeoPos.longitude, 0); // the camera moves against the drag
}

TEST_F(GlobeDrag, ARestingFingerBrakesTheRoll)
{
    GlobeInteraction::unappliedSpin = Vec3(600, 0, 0);
    script.Press(NextFrame(), {500, 500}, 5, InputScript::Pointer::Touch);
    Frames(2);
    ASSERT_TRUE(InputController::IsDown());
    ASSERT_FALSE(page->dragging);
    // Two reductions in one frame: the resting finger takes the full share, then the roll its
    // half. From 600 that gives 560 and then 541.33.
    const float braked = page->before.x * (1 - FrameShare);
    EXPECT_NEAR(page->after.x, braked - braked * FrameShare * 0.5f, 1e-3f);
}

TEST_F(GlobeDrag, ACapturedPointerLeavesTheStoreWaiting)
{
    GlobeInteraction::unappliedSpin = Vec3(600, 0, 0);
    GlobeInteraction::unappliedZoom = 0.1f;
    InputController::SetCapture("BTN_PLAY");
    script.Drag(NextFrame(), {500, 500}, {900, 500}, 10, InputScript::Pointer::Touch);
    // Neither the drag nor the passing frames may touch the stores while the pointer is captured.
    // This differs from input that is not allowed, where the spin rolls on and the zoom is
    // dropped.
    Frames(12);
    EXPECT_EQ(GlobeInteraction::unappliedSpin, Vec3(600, 0, 0));
    EXPECT_FLOAT_EQ(GlobeInteraction::unappliedZoom, 0.1f);
    EXPECT_FLOAT_EQ(camera->cameraGeoPos.longitude, 0);
    InputController::SetCapture("");
    Frames(2);
    EXPECT_LT(GlobeInteraction::unappliedSpin.x, 600);
}

TEST_F(GlobeDrag, ZoomStaysBetweenOneAndTwelveAndSpaceViewIsMarkedAboveEleven)
{
    struct Case {
        float altitude;
        float zoom;
        float expected;
        bool spaceView;
    };
    // Positive zoom lowers the altitude: 0.1 takes 2 to 1.987. A zoom of 3 would take 1 to 0.8,
    // and -3 would take 12 to 14.4, so those two stay at their limits.
    const auto step = [](float alt, float zoom) { return (1 - zoom * FrameShare) * alt; };
    // 10.9 climbs to 11.336 in this one frame and is marked, while 10 only reaches 10.067. The
    // altitude after the step decides.
    for (const Case c : {Case {2, 0.1f, step(2, 0.1f), false}, Case {1, 3, 1, false}, Case {12, -3, 12, true},
             Case {10.9f, -0.6f, step(10.9f, -0.6f), true}, Case {10, -0.1f, step(10, -0.1f), false}}) {
        SCOPED_TRACE(c.altitude);
        achievements.marked.clear();
        camera->cameraGeoPos = GeoPos(0, 0, c.altitude);
        GlobeInteraction::unappliedZoom = c.zoom;
        Frame();
        EXPECT_NEAR(camera->cameraGeoPos.altitude, c.expected, 1e-4f);
        EXPECT_EQ(camera->cameraTilt, CameraController::FindTiltFromAltitude(camera->cameraGeoPos.altitude));
        EXPECT_NEAR(GlobeInteraction::unappliedZoom, c.zoom * (1 - FrameShare), 1e-5f);
        EXPECT_EQ(std::count(achievements.marked.begin(), achievements.marked.end(), "SPACE_VIEW"), c.spaceView ? 1 : 0);
    }
}

TEST_F(GlobeDrag, WithoutInputTheSpinRollsOnButPendingZoomIsDropped)
{
    page->allowInput = false;
    camera->cameraGeoPos = GeoPos(0, 0, 2);
    GlobeInteraction::unappliedSpin = Vec3(300, 0, 0);
    GlobeInteraction::unappliedZoom = 0.5f;
    script.Drag(NextFrame(), {500, 500}, {900, 500}, 10, InputScript::Pointer::Touch);
    Frames(12);
    EXPECT_FLOAT_EQ(GlobeInteraction::unappliedZoom, 0);
    EXPECT_FLOAT_EQ(camera->cameraGeoPos.altitude, 2);
    EXPECT_LT(GlobeInteraction::unappliedSpin.x, 300); // nothing added by the drag
    EXPECT_LT(camera->cameraGeoPos.longitude, 0);
}

TEST_F(GlobeDrag, TheSpinBendsTreesAndTheQuitUnbendsThem)
{
    // The fixture has no such component, since dragging works through statics alone; bending the
    // trees needs one that holds their materials.
    auto& object = engine::SceneObject::Create("Interaction");
    auto& interaction = object.AddComponent<GlobeInteraction>();
    interaction.matTrees = std::make_shared<engine::Material>();
    interaction.matTreesWhite = std::make_shared<engine::Material>();
    Frame();
    EXPECT_EQ(interaction.matTrees->GetVector("_ExploDir"), engine::Vec4(0, 1, 0, 0));
    // Whether the page ticks before or after the bend is set, the store is still above 966, far
    // over the cap, so the bend is 100 * 0.005 = 0.5.
    GlobeInteraction::unappliedSpin = Vec3(1000, 0, 0);
    Frame();
    // Capped at length 100, then (s.y, -s.x, 0) * 0.005 in the unturned camera's frame.
    const engine::Vec4 bend = interaction.matTrees->GetVector("_RotAxis");
    EXPECT_NEAR(bend.y, -0.5f, 1e-4f);
    EXPECT_EQ(interaction.matTreesWhite->GetVector("_RotAxis"), bend);
    // No frame follows, so the quit itself has to clear the bend.
    runtime->AppQuit();
    EXPECT_EQ(interaction.matTrees->GetVector("_RotAxis"), engine::Vec4(0));
}
