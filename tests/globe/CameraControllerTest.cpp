/*
 * Checks the globe camera: a geo position, tilt, gimbal, bearing and sun longitude held as
 * numbers, which an update turns into the transforms of a chain of pivot nodes with the camera at
 * its end. Most tests set those channels or start timed glides on them, then either run frames
 * with Step or update the rig directly with ApplyFocusToGlobe, and read the nodes back. Menu
 * state, dragging, keys and recorded flights act on the same channels. Much of the state is
 * static, so the fixtures clear it before building a rig and again after destroying the runtime.
 * The last fixture loads the shipped scene and checks that its nodes are linked the same way.
 */
#include "globe/CameraController.h"

#include "characters/CharacterComponents.h"
#include "globe/CameraFollowController.h"
#include "globe/GlobeComponents.h"
#include "progression/ProgressionComponents.h"

#include "TestRuntime.h"

#include "world/City.h"

#include "core/CameraHooks.h"
#include "core/CoreHooks.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace game;
using engine::Vec2;
using engine::Vec3;
using Mode = Interpolate::Mode;

namespace {

// An absolute difference, allowed per component, in whatever unit the compared value has.
constexpr float Tolerance = 1e-3f;

// Takes any vector type with a static length() and indexing, here Vec2 and Vec3, and reports the
// first component that is off, which a plain comparison would not name.
template <class V>
::testing::AssertionResult Near(V expected, V actual)
{
    for (int i = 0; i < V::length(); ++i)
        if (std::abs(expected[i] - actual[i]) > Tolerance)
            return ::testing::AssertionFailure()
                << "component " << i << ": expected " << expected[i] << ", got " << actual[i];
    return ::testing::AssertionSuccess();
}

// These statics outlive a test's runtime. A glide, menu state or city left behind would change the
// next test's camera.
void ResetStatics()
{
    CameraController::Reset();
    GameState::Reset();
    GameSettings::Reset();
    Menu::Reset();
    CoreHooks::Reset();
    engine::Input::Reset();
}

// The five rig nodes made by code, the main camera with its controller below the gimbal, and a day-cycle
// node. The idle sway is off so the nodes show the channels alone.
class CameraRig : public TestRuntime {
protected:
    CameraRig()
    {
        // Comes before any object is made, so the controller starts from cleared statics.
        ResetStatics();
        RegisterGlobeComponents();
        center = &engine::SceneObject::Create("CameraCenter");
        ground = &Child("CameraGround", *center);
        geo = &Child("CameraGeoPos", *ground);
        offset = &Child("CameraOffset", *geo);
        gimbal = &Child("CameraGimbal", *offset);
        eye = &Child("Main Camera", *gimbal);
        eye->SetTag("MainCamera");
        eye->AddComponent<engine::Camera>();
        controller = &eye->AddComponent<CameraController>();
        // The pivots are assigned before the first Step, so the controller has its whole rig when
        // that frame runs. They follow the order of the node chain, from the globe's centre
        // outwards.
        controller->pivotCameraCenter = center;
        controller->pivotCameraGround = ground;
        controller->pivotCameraGeoPos = geo;
        controller->pivotCameraOffset = offset;
        controller->pivotCameraGimbal = gimbal;
        controller->pivotDayCycle = &engine::SceneObject::Create("DayCycle");
        Step();
        CameraController::cameraSinus = false;
    }
    ~CameraRig() override
    {
        // Destroys the scene first, so that anything the objects write to the statics while they
        // go is cleared too. Left to the base destructor, it would happen after the reset.
        runtime.reset();
        ResetStatics();
    }

    static engine::SceneObject& Child(const std::string& name, engine::SceneObject& parent)
    {
        return engine::SceneObject::Create(name, &parent.GetNode());
    }

    // The rig keeps the tilt it is given, so node positions follow from the channels alone.
    void HoldTilt(Vec2 tilt = Vec2(0, 0)) const
    {
        // Without this flag an update replaces cameraTilt by the value derived from the altitude.
        controller->manualTilt = true;
        controller->cameraTilt = tilt;
    }

    // The tilt the last rig update applied, read back from the offset node's lift.
    Vec2 AppliedTilt() const
    {
        // The node is moved by tilt * altitude * 0.02: a tilt of -10 at altitude 7 puts it at y
        // -1.4, and dividing by 0.14 gives -10 again. The altitude must therefore be above 0 and
        // unchanged since the update.
        const Vec3 lift = offset->GetNode().LocalPosition() / (controller->cameraGeoPos.altitude * 0.02f);
        return Vec2(lift.x, lift.y);
    }

    // The object stays inactive, since the tests need only the city's fields. Its default altitude
    // is the base from which the tilt is derived.
    City& MakeCurrentCity(GeoPos at, float defaultAltitude)
    {
        auto& object = engine::SceneObject::Create("Home");
        object.SetActive(false);
        City& city = object.AddComponent<City>();
        city.geopos = at;
        city.default_camera_altitude = defaultAltitude;
        GameState::currentCity = &city;
        return city;
    }

    static void MakeMenuIn(Menu::State state)
    {
        auto& object = engine::SceneObject::Create("Menu");
        object.SetActive(false);
        // The instance is set by hand, as the menu's object is never activated here. Later changes
        // of page go through Menu::SetState alone.
        Menu::instance = &object.AddComponent<Menu>();
        Menu::SetState(state);
    }

    engine::SceneObject* center = nullptr;
    engine::SceneObject* ground = nullptr;
    engine::SceneObject* geo = nullptr;
    engine::SceneObject* offset = nullptr;
    engine::SceneObject* gimbal = nullptr;
    engine::SceneObject* eye = nullptr;
    CameraController* controller = nullptr;
};

// The folder macro has to be a string literal, because it is joined to the text after it at
// compile time.
std::string Recording(const char* name) { return std::string(GLOBETRAIL_FIXTURES_DIR "/globe/recordings/") + name; }

} // namespace

TEST_F(CameraRig, BeginsAtAltitudeNineWithTheMainCameraAndTellsTheFace)
{
    EXPECT_EQ(CameraController::instance, controller);
    EXPECT_EQ(CameraController::mainCamera.Get(), engine::Camera::Main());
    EXPECT_EQ(controller->cameraGeoPos, GeoPos(0, 0, 9));
    // The hook is how other code asks about the camera without knowing the controller. The same
    // pointer is asked again once the controller is gone, when it has to answer with no altitude
    // and an active game board.
    auto* face = Hook<CameraHooks>::Get();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Altitude(), 9.0f);
    EXPECT_FALSE(face->IsGameBoardActive()) << "altitude 9 is space";
    engine::SceneObject::Destroy(*eye);
    // One frame lets the destruction take effect before the hook is asked.
    Step();
    EXPECT_EQ(face->Altitude(), std::nullopt);
    EXPECT_TRUE(face->IsGameBoardActive());
}

TEST_F(CameraRig, TheRigPutsTheCameraAboveItsPositionLookingAtTheCentreTurnedByTheBearing)
{
    HoldTilt();
    const GeoPos at(30, 45, 3);
    // Updates the nodes at once, so they can be read without a frame. Values written straight to
    // the controller's fields show only after ApplyFocusToGlobe.
    CameraController::SetGeoPos(at);
    const engine::Node& camera = eye->GetNode();
    EXPECT_TRUE(Near(at.GetEuclidianPos(), camera.Position()));
    EXPECT_TRUE(Near(-engine::math::Normalized(at.GetEuclidianPos()), camera.Forward()));
    const engine::Quat frame = at.GetOrientation();
    EXPECT_TRUE(Near(frame * Vec3(0, 1, 0), camera.Up())) << "bearing 0: north is up";

    controller->cameraBearing = 90;
    CameraController::ApplyFocusToGlobe();
    EXPECT_TRUE(Near(at.GetEuclidianPos(), camera.Position()));
    EXPECT_TRUE(Near(frame * Vec3(-1, 0, 0), camera.Up())) << "bearing 90 heads west, as headings count";

    controller->solarLongitude = 30;
    CameraController::ApplyFocusToGlobe();
    // -120 is -90 - 30: a growing solar longitude turns the day-cycle node the negative way about
    // y.
    const engine::Quat sun = engine::math::AngleAxis(-120, Vec3(0, 1, 0));
    EXPECT_LT(engine::math::Angle(sun, controller->pivotDayCycle->GetNode().Rotation()), 0.01f);
}

// A duration of 0 must not divide by zero or leave a glide waiting. Each channel has to reach its
// value in one frame and be finished.
TEST_F(CameraRig, ZeroTimeGlidesLandOnTheirDestinationInTheNextFrame)
{
    struct Case {
        const char* channel;
        std::function<void()> start;
        std::function<float()> read;
        float destination;
    };
    const std::vector<Case> cases {
        {"geo position", [] { CameraController::StartGeoPosLerp(GeoPos(10, 20, 4), 0, Mode::EASE_OUT); },
            [this] { return controller->cameraGeoPos.longitude; }, 20},
        {"polar longitude", [] { CameraController::StartPolarLongitudeLerp(50, 0, Mode::LINEAR); },
            [] { return CameraController::polarLongitude; }, 50},
        {"tilt", [] { CameraController::StartTiltLerp(0, -30, 0, Mode::LINEAR); },
            [this] { return AppliedTilt().y; }, -30},
        {"tilt offset", [] { CameraController::StartTiltOffsetLerp(12, 0, Mode::LINEAR); },
            [this] { return controller->cameraTiltOffset; }, 12},
        {"gimbal", [] { CameraController::StartGimbalLerp(7, 3, 0, Mode::SPRING); },
            [this] { return controller->cameraGimbal.x; }, 7},
        {"bearing", [] { CameraController::StartBearingLerp(-40, 0, Mode::EASE_INOUT2); },
            [this] { return controller->cameraBearing; }, -40},
        {"solar longitude", [] { CameraController::StartSolarLongitudeLerp(200, 0, Mode::LINEAR); },
            [this] { return controller->solarLongitude; }, 200},
    };
    for (const Case& c : cases) {
        c.start();
        Step();
        // The cases share one rig and run in order, so each channel is read right after its own
        // glide, before the next case starts.
        EXPECT_NEAR(c.read(), c.destination, 1e-4f) << c.channel;
        EXPECT_FALSE(CameraController::IsLerping()) << c.channel;
    }
}

TEST_F(CameraRig, GlidesFollowTheEasedFractionAndHoldAnOvershootAtTheDestination)
{
    // A bearing is not wrapped: halfway from 350 to 10 is 350 - 340 * 0.5 = 180, the long way
    // round.
    controller->cameraBearing = 350;
    CameraController::StartBearingLerp(10, 1, Mode::LINEAR);
    Step(30);
    EXPECT_NEAR(controller->cameraBearing, 180, 0.1f) << "plain numbers: back through 180";
    Step(30);
    EXPECT_NEAR(controller->cameraBearing, 10, Tolerance);

    controller->solarLongitude = 350;
    CameraController::StartSolarLongitudeLerp(10, 1, Mode::LINEAR);
    // The departure is moved by a full turn, 350 - 360 = -10, so halfway to 10 the sun stands at
    // 0.
    EXPECT_EQ(CameraController::solarLongitudeDeparture, -10) << "the short way across 0";
    Step(30);
    EXPECT_NEAR(controller->solarLongitude, 0, 0.1f) << "the sun's drift waits for the glide";
    Step(30);
    EXPECT_NEAR(controller->solarLongitude, 10, Tolerance);

    // A spring's fraction runs past 1 before it settles, so the largest value of the whole glide
    // is kept; checking only the last frame would miss an overshoot.
    CameraController::StartGimbalLerp(10, 0, 1, Mode::SPRING);
    float highest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        highest = std::max(highest, controller->cameraGimbal.x);
    }
    EXPECT_EQ(highest, 10) << "a spring's overshoot holds at the destination";
}

TEST_F(CameraRig, AGeoPositionGlideCentresTheGimbalAndKeepsALongitudeForThePole)
{
    // An off-centre gimbal would leave the target out of the middle of the view, so the position
    // glide starts a gimbal glide to (0, 0) with the same duration.
    controller->cameraGimbal = Vec2(10, 5);
    CameraController::StartGeoPosLerp(GeoPos(10, 70, 3), 2, Mode::EASE_INOUT);
    EXPECT_TRUE(CameraController::interpolateGimbal.IsActive());
    EXPECT_EQ(CameraController::interpolateGimbal.time, 2);
    EXPECT_EQ(CameraController::polarLongitude, 0) << "the camera's own longitude";
    // Two seconds are 120 frames; one more covers rounding in the summed frame times.
    Step(121);
    EXPECT_EQ(controller->cameraGimbal, Vec2(0, 0));
    EXPECT_EQ(controller->cameraGeoPos, GeoPos(10, 70, 3));

    // At a pole the longitude says little about where the camera is, so a separate one is kept for
    // it. Leaving the pole takes the target's, -30; leaving from elsewhere takes the camera's own.
    controller->cameraGeoPos = GeoPos(-89.5f, 20, 3);
    CameraController::StartGeoPosLerp(GeoPos(10, -30, 3), 1, Mode::LINEAR);
    EXPECT_EQ(CameraController::polarLongitude, -30) << "from the pole: the target's longitude";
    controller->cameraGeoPos = GeoPos(-89.5f, 20, 3);
    CameraController::StartGeoPosLerp(GeoPos(-89.9f, 100, 3), 1, Mode::LINEAR);
    EXPECT_EQ(CameraController::polarLongitude, -30) << "pole to pole: left as it is";
}

TEST_F(CameraRig, StopLeavesTheTiltOffsetPolarAndSolarGlidesRunning)
{
    MakeMenuIn(Menu::State::FrontPage); // no drift after the solar glide
    // Starts position, tilt (0, -40) and bearing 30 together, all over one second. These are the
    // glides that Stop ends.
    CameraController::StartLerp(GeoPos(10, 10, 2), 0, -40, 30, 1, Mode::LINEAR);
    CameraController::StartTiltOffsetLerp(5, 1, Mode::LINEAR);
    CameraController::StartSolarLongitudeLerp(90, 1, Mode::LINEAR);
    CameraController::StartPolarLongitudeLerp(90, 1, Mode::LINEAR);
    EXPECT_TRUE(CameraController::IsLerping());
    CameraController::Stop();
    EXPECT_TRUE(CameraController::IsLerping()) << "the polar glide counts";
    // Ended by itself to show that the polar glide alone kept IsLerping true, while the two glides
    // still running are not counted.
    CameraController::interpolatePolarLongitude.Stop();
    EXPECT_FALSE(CameraController::IsLerping()) << "tilt offset and sun do not count";
    EXPECT_TRUE(CameraController::interpolateTiltOffset.IsActive());
    EXPECT_TRUE(CameraController::interpolateSolarLongitude.IsActive());
    const GeoPos stoppedAt = controller->cameraGeoPos;
    // Longer than the one-second glides, so those left running arrive while the stopped position
    // stays where it was.
    Step(70);
    EXPECT_EQ(controller->cameraGeoPos, stoppedAt);
    EXPECT_EQ(controller->cameraTiltOffset, 5);
    EXPECT_EQ(controller->solarLongitude, 90);
}

TEST_F(CameraRig, TiltFromAltitude)
{
    const struct {
        float base;
        float altitude;
        float tilt;
    } cases[] = {
        {2, 0, -60}, {2, 1, -54}, {2, 2, -48}, {2, 7, -24}, {2, 12, 0}, {2, 20, 0}, {0, 0.5f, -54}, {0, 6, -24},
    };
    for (const auto& c : cases) {
        GameState::currentCity = nullptr;
        if (c.base > 0)
            MakeCurrentCity(GeoPos(0, 0), c.base);
        EXPECT_EQ(CameraController::FindTiltFromAltitude(c.altitude), Vec2(0, c.tilt))
            << "base " << (c.base > 0 ? c.base : 1) << ", altitude " << c.altitude;
    }
}

TEST_F(CameraRig, TheTiltIsDerivedAfterEachUpdateUnlessHeldByHand)
{
    MakeCurrentCity(GeoPos(0, 0), 2);
    controller->cameraGeoPos.altitude = 7;
    controller->cameraTilt = Vec2(0, -10);
    CameraController::ApplyFocusToGlobe();
    EXPECT_TRUE(Near(Vec2(0, -10), AppliedTilt())) << "the update shows the tilt held before it";
    // Derived at the end of the update for the next one: altitude 7 over base 2 gives -24. A
    // change of altitude therefore shows in the tilt one update later.
    EXPECT_EQ(controller->cameraTilt, Vec2(0, -24));
    HoldTilt(Vec2(3, -10));
    CameraController::ApplyFocusToGlobe();
    EXPECT_EQ(controller->cameraTilt, Vec2(3, -10));
}

TEST_F(CameraRig, FlightTimes)
{
    // Distances along the equator in globe units; the camera stands at longitude 0.
    const struct {
        float distance;
        float altitudeDrop;
        float seconds;
    } cases[] = {{0, 0, 0.25f}, {3, 4, 1.118f}, {2, 9, 1.518f}, {0.1f, 0.1f, 0.25f}, {18, 36, 3}, {0, 40, 3}};
    for (const auto& c : cases) {
        controller->cameraGeoPos = GeoPos(0, 0, 2 + c.altitudeDrop);
        // Turns a length along the equator into degrees of longitude.
        const GeoPos target(0, c.distance / GeoPos::GreatCircle * 360, 2);
        EXPECT_NEAR(CameraController::GetTimeToTarget(target), c.seconds, Tolerance)
            << c.distance << ", " << c.altitudeDrop;
    }
    // From altitude 6 down to 2 is a distance of 4, so sqrt(4) / 2 = 1 s. Going by the target's
    // own altitude of 9, the drop would be a climb of 3.
    controller->cameraGeoPos = GeoPos(0, 0, 6);
    EXPECT_NEAR(CameraController::StartDefaultGeoPosLerp(GeoPos(0, 0, 9)), 1, Tolerance)
        << "to altitude 2, whatever the target's";
    EXPECT_EQ(CameraController::posDestination, GeoPos(0, 0, 2));
    EXPECT_EQ(CameraController::interpolateGeoPos.mode, Mode::EASE_INOUT2);
}

TEST_F(CameraRig, SpaceBeginsAboveAltitudeSix)
{
    const struct {
        float altitude;
        bool override;
        bool space, hud;
    } cases[] = {
        {5.9f, false, false, true}, {6, false, false, false}, {6.1f, false, true, false}, {3, true, false, false}};
    for (const auto& c : cases) {
        controller->cameraGeoPos.altitude = c.altitude;
        CameraController::hideGameStateUIOverride = c.override;
        EXPECT_EQ(CameraController::IsInSpace(), c.space) << c.altitude;
        EXPECT_EQ(CameraController::IsGameBoardActive(), !c.space) << c.altitude;
        EXPECT_EQ(CameraController::IsHUDActive(), c.hud) << c.altitude;
    }
}

TEST_F(CameraRig, TheSunTurnsOnceEverySecondsPerDayExceptOnTheTitleAndUnlockPagesOrWhenFixed)
{
    controller->solarLongitude = 1;
    // The sun moves back 3 degrees in a second, a full turn in 120 s, and 1 - 3 = -2 wraps to 358.
    Step(60);
    EXPECT_NEAR(controller->solarLongitude, 358, 0.01f);

    MakeMenuIn(Menu::State::FrontPage);
    Step(10);
    Menu::SetState(Menu::State::RegionUnlock);
    Step(10);
    EXPECT_NEAR(controller->solarLongitude, 358, 0.01f);

    // Back on a page where the sun would turn, so that only fixedSun can be holding it still.
    Menu::SetState(Menu::State::Travel);
    auto& settings = engine::SceneObject::Create("Settings").AddComponent<GameSettings>();
    settings.fixedSun = true;
    Step(10);
    EXPECT_NEAR(controller->solarLongitude, 358, 0.01f);
}

TEST_F(CameraRig, DragsFollowTheBearingAndThePoleIsASoftStop)
{
    controller->cameraGeoPos = GeoPos(0, 0, 3);
    // The globe follows the finger, so the camera moves against the drag on both axes.
    CameraController::ApplyDragging(Vec2(4, 2));
    EXPECT_NEAR(controller->cameraGeoPos.longitude, -4, Tolerance);
    EXPECT_NEAR(controller->cameraGeoPos.lattitude, -2, Tolerance);

    controller->cameraGeoPos = GeoPos(0, 0, 3);
    controller->cameraBearing = 90;
    CameraController::ApplyDragging(Vec2(4, 0));
    EXPECT_NEAR(controller->cameraGeoPos.longitude, 0, Tolerance);
    EXPECT_NEAR(controller->cameraGeoPos.lattitude, -4, Tolerance) << "turned with the view";

    controller->cameraBearing = 0;
    controller->cameraGeoPos = GeoPos(88, 30, 3);
    // 88 + 7 = 95 is 5 past the pole, and a sixth of that excess is taken back at once: 95 - 5 / 6
    // = 94.17.
    CameraController::ApplyDragging(Vec2(0, -7));
    EXPECT_NEAR(controller->cameraGeoPos.lattitude, 95 - 5 / 6.0f, Tolerance) << "pulled toward 90, not cut";
    const float first = controller->cameraGeoPos.lattitude;
    // A drag of zero still pulls, so the camera drifts back toward the pole without any new
    // movement.
    CameraController::ApplyDragging(Vec2(0, 0));
    EXPECT_LT(controller->cameraGeoPos.lattitude, first);
    EXPECT_GT(controller->cameraGeoPos.lattitude, 90);
    // Close to the pole the camera's own longitude, 30, is stored for the view.
    EXPECT_EQ(CameraController::polarLongitude, 30);
}

TEST_F(CameraRig, NearTheSouthPoleTheStoredLongitudeTurnsTheView)
{
    HoldTilt();
    CameraController::SetGeoPos(GeoPos(-89.5f, 10, 3));
    const Vec3 seen = eye->GetNode().Position();
    // Near the pole the update places the camera by polarLongitude. Changing the position's own
    // longitude leaves the view alone, and only the stored value turns it.
    controller->cameraGeoPos.longitude = 80;
    CameraController::ApplyFocusToGlobe();
    EXPECT_TRUE(Near(seen, eye->GetNode().Position()));
    CameraController::polarLongitude = 80;
    CameraController::ApplyFocusToGlobe();
    EXPECT_TRUE(Near(GeoPos(-89.5f, 80, 3).GetEuclidianPos(), eye->GetNode().Position()));
}

TEST_F(CameraRig, ARumbleShakesThePitchAndDiesAway)
{
    HoldTilt();
    // The arguments are strength, frequency and duration. The sine is scaled by the square of the
    // remaining time, so the shaking fades out instead of stopping short.
    CameraController::StartRumble(4, 2, 1);
    CameraController::ApplyFocusToGlobe();
    // The update itself takes a frame off the timer before it is used, so no Step is needed. With
    // 59/60 s left the pitch is about 3.57.
    const float timer = 1 - FrameStep;
    EXPECT_NEAR(AppliedTilt().y, timer * timer * 4 * std::sin(2 * timer), Tolerance);
    // Sixty more updates use up the rest of the second, and the pitch returns to the held 0.
    for (int i = 0; i < 60; ++i)
        CameraController::ApplyFocusToGlobe();
    EXPECT_NEAR(AppliedTilt().y, 0, Tolerance);
}

TEST_F(CameraRig, HelicopterKeysTurnAndFlyTheCameraLow)
{
    MakeMenuIn(Menu::State::HelicopterMode);
    // Held by hand so that the altitude-derived tilt does not replace -45 while the keys are
    // tried.
    HoldTilt(Vec2(0, -45));
    CameraController::SetGeoPos(GeoPos(0, 0, 1));
    engine::Input::FeedKey(engine::Key::Left, true);
    Step();
    // The left key turns the camera by 45 degrees a second, here for one frame.
    EXPECT_NEAR(controller->cameraBearing, 45 * FrameStep, Tolerance);
    EXPECT_EQ(controller->cameraGeoPos.altitude, 1);
    EXPECT_EQ(controller->cameraTilt.y, -45);

    engine::Input::FeedKey(engine::Key::Left, false);
    controller->cameraBearing = 0;
    // Brings the nodes back to bearing 0 before the next key is pressed, so the flight starts
    // facing north.
    CameraController::ApplyFocusToGlobe();
    engine::Input::FeedKey(engine::Key::Up, true);
    Step(10);
    EXPECT_GT(controller->cameraGeoPos.lattitude, 0.5f) << "ahead is north, where the tilted view looks";
    EXPECT_NEAR(controller->cameraGeoPos.longitude, 0, Tolerance);
}

TEST_F(CameraRig, BackToThePlayerFliesToTheCityWithItsTilt)
{
    const City& home = MakeCurrentCity(GeoPos(40, -100), 2);
    controller->cameraTiltOffset = 8;
    controller->cameraBearing = 50;
    controller->manualTilt = true;
    const float time = CameraController::CenterCameraOnPlayer();
    // The tilt offset is cleared at once, while the bearing glides home in the same time as the
    // position.
    EXPECT_EQ(controller->cameraTiltOffset, 0);
    EXPECT_FALSE(controller->manualTilt);
    // No frame has run since the glide began, so the camera still stands at its departure and the
    // time can be worked out again.
    EXPECT_FLOAT_EQ(time, CameraController::GetTimeToTarget(home.geopos.GetElevated(2)));
    EXPECT_EQ(CameraController::interpolateBearing.time, time);
    // The cast drops a part of a frame; two more make sure the glide has ended.
    Step(int(time * 60) + 2);
    EXPECT_EQ(controller->cameraGeoPos, home.geopos.GetElevated(2));
    EXPECT_EQ(controller->cameraBearing, 0);
    // Altitude 2 over the city's base of 2 gives -48, now that the tilt is derived again.
    EXPECT_TRUE(Near(Vec2(0, -48), AppliedTilt()));
}

// flight.bin: 3 frames at 1, 2 and 3 s; the camera at z -20, -18, -16, the last turned 40 degrees about
// y; geo positions (lon, lat, alt) (10, 20, 5), (20, 30, 4), (30, 40, 3); bearings 0, 10, 20; the
// skipped words hold 12345 and 777. short.bin: the same header with only the first two frames.
TEST_F(CameraRig, ARecordingKeepsItsFramesFromTheOffsetAndFreezesTheRig)
{
    CameraController::StartLerp(GeoPos(10, 10, 2), 0, -40, 30, 1, Mode::LINEAR);
    CameraController::StartSolarLongitudeLerp(90, 1, Mode::LINEAR);
    // An offset of 1.5 s drops the frame at 1 s, and the rest are shifted so that the first one
    // kept, at 2 s, starts at 0 and the one at 3 s plays at 1.
    controller->PlayCameraRecording(Recording("flight.bin"), 1.5f, 2);
    ASSERT_EQ(controller->animFrames.size(), 2u);
    const auto& first = controller->animFrames[0];
    const auto& last = controller->animFrames[1];
    EXPECT_EQ(first.time, 0);
    EXPECT_EQ(last.time, 1);
    EXPECT_EQ(first.pos, Vec3(0, 0, -18));
    EXPECT_EQ(last.rot, Vec3(0, 40, 0));
    EXPECT_EQ(first.geopos, GeoPos(30, 20, 4)) << "the file writes longitude first";
    EXPECT_EQ(last.bearing, 20);
    EXPECT_TRUE(controller->IsPlayingCameraRecording());
    EXPECT_TRUE(controller->manualControls);
    EXPECT_EQ(controller->playbackSpeed, 2);
    // Playback writes position and bearing itself, so a glide left running would fight over the
    // same values. The sun's glide is stopped too, unlike with Stop.
    EXPECT_FALSE(CameraController::IsLerping());
    EXPECT_FALSE(CameraController::interpolateSolarLongitude.IsActive());

    const Vec3 rigBefore = geo->GetNode().LocalPosition();
    // An altitude of 11 would move this node in an ordinary update.
    controller->cameraGeoPos.altitude = 11;
    CameraController::ApplyFocusToGlobe();
    EXPECT_EQ(geo->GetNode().LocalPosition(), rigBefore) << "the rig is frozen while it plays";
}

TEST_F(CameraRig, ARecordingPlaysAtItsSpeedThenHandsTheCameraBackToTheRig)
{
    HoldTilt();
    controller->PlayCameraRecording(Recording("flight.bin"), 1.5f, 2);
    // Fifteen frames are 0.25 s, which at speed 2 is 0.5 s into the recording, halfway between its
    // two frames: z -17, turn 20, altitude 3.5, bearing 15.
    Step(15);
    ASSERT_TRUE(controller->IsPlayingCameraRecording());
    EXPECT_TRUE(Near(Vec3(0, 0, -17), eye->GetNode().Position()));
    EXPECT_NEAR(engine::math::EulerAngles(eye->GetNode().Rotation()).y, 20, 0.01f);
    EXPECT_NEAR(controller->cameraGeoPos.altitude, 3.5f, Tolerance);
    EXPECT_NEAR(controller->cameraBearing, 15, Tolerance);

    // The recording lasts 30 frames at this speed, and these steps bring the count to 31. The last
    // recorded position and bearing stay in the channels, so the rig takes over from there.
    Step(16);
    EXPECT_FALSE(controller->IsPlayingCameraRecording());
    EXPECT_FALSE(controller->manualControls);
    EXPECT_EQ(controller->cameraGeoPos, GeoPos(40, 30, 3));
    EXPECT_EQ(controller->cameraBearing, 20);
    EXPECT_EQ(eye->GetNode().LocalPosition(), Vec3(0, 0, 0)) << "back in its place below the gimbal";
    EXPECT_TRUE(Near(GeoPos(40, 30, 3).GetEuclidianPos(), eye->GetNode().Position()));
}

TEST_F(CameraRig, RecordingsThatLoadNothingLeaveTheRigFreeButStillStopTheGlides)
{
    const struct {
        const char* file;
        float offset;
        int warnings;
    } cases[] = {{"missing.bin", 0, 1}, {"short.bin", 0, 1}, {"flight.bin", 3.5f, 0}};
    for (const auto& c : cases) {
        // Started anew for each file, so there is a glide to stop even when nothing loads.
        CameraController::StartLerp(GeoPos(10, 10, 2), 0, -40, 30, 1, Mode::LINEAR);
        engine::Log::Capture log;
        controller->PlayCameraRecording(Recording(c.file), c.offset, 1);
        EXPECT_TRUE(controller->animFrames.empty()) << c.file;
        EXPECT_FALSE(controller->IsPlayingCameraRecording()) << c.file;
        EXPECT_FALSE(controller->manualControls) << c.file;
        EXPECT_FALSE(CameraController::IsLerping()) << c.file;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings) << c.file;
    }
}

TEST_F(CameraRig, TheFollowerTurnsWithTheCameraParent)
{
    auto& follower = engine::SceneObject::Create("Follower").AddComponent<CameraFollowController>();
    controller->cameraGeoPos = GeoPos(20, 60, 3);
    controller->cameraTilt = Vec2(0, -40);
    controller->manualTilt = true;
    CameraController::ApplyFocusToGlobe();
    // Turns the camera away from its parent, so a follower that copied the camera itself would be
    // 30 degrees off.
    eye->GetNode().SetLocalRotation(engine::math::Euler(0, 30, 0));
    Step();
    EXPECT_EQ(follower.cameraRootWithoutTilt.Get(), gimbal);
    EXPECT_LT(engine::math::Angle(follower.GetNode().Rotation(), gimbal->GetNode().Rotation()), 0.01f);
}

// The shipped globe scene: the rig with the camera below the gimbal, the sun over solarLongitude.
class GlobeScene : public TestRuntime {
protected:
    GlobeScene()
    {
        ResetStatics();
        RegisterGlobeComponents();
        RegisterCharacterComponents(); // the scene's pickup pools
        RegisterProgressionComponents(); // and its streak markers
    }
    ~GlobeScene() override
    {
        // The same order as in CameraRig: objects first, then the statics they may still write to.
        runtime.reset();
        ResetStatics();
    }
};

TEST_F(GlobeScene, TheRigHoldsTheMainCameraAndTheSunStandsOverTheSolarLongitude)
{
    engine::Log::Capture log;
    Runtime().Scenes().CreateScene("Main"); // so the globe loads no main scene of its own
    Runtime().Scenes().AddContentSceneToBuild("Globe", "scenes/Globe");
    ASSERT_NE(Runtime().Scenes().LoadScene("Globe"), nullptr);
    Step();
    // Alone, without the main scene's regions, the globe finds no region for its land objects.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    for (const auto& line : log.Lines()) {
        // One kind of warning is expected here; any other one points to a fault in the scene's
        // data.
        if (line.level == engine::LogLevel::Warning) {
            EXPECT_NE(line.text.find("is named after no region"), std::string::npos) << line.text;
        }
    }
    CameraController* controller = CameraController::instance;
    ASSERT_NE(controller, nullptr);
    const engine::Camera* camera = CameraController::mainCamera.Get();
    ASSERT_NE(camera, nullptr);
    // The rig multiplies its turns and shifts down this chain, so a scene with the pivots linked
    // in another order would place the camera elsewhere even though each pivot is assigned.
    EXPECT_EQ(camera->GetNode().Parent(), &controller->pivotCameraGimbal->GetNode());
    EXPECT_EQ(controller->pivotCameraGimbal->GetNode().Parent(), &controller->pivotCameraOffset->GetNode());
    EXPECT_EQ(controller->pivotCameraOffset->GetNode().Parent(), &controller->pivotCameraGeoPos->GetNode());
    EXPECT_EQ(controller->pivotCameraGeoPos->GetNode().Parent(), &controller->pivotCameraGround->GetNode());
    EXPECT_EQ(controller->pivotCameraGround->GetNode().Parent(), &controller->pivotCameraCenter->GetNode());

    const auto lights = engine::Light::AllLights();
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_TRUE(lights[0]->GetNode().IsChildOf(controller->pivotDayCycle->GetNode()));
    for (const float longitude : {0.0f, 30.0f, -120.0f}) {
        controller->solarLongitude = longitude;
        CameraController::ApplyFocusToGlobe();
        // At altitude 0 the position lies one earth radius from the centre, so the division gives
        // a unit vector; negated, it points from above that longitude down to the globe.
        EXPECT_TRUE(Near(-GeoPos(0, longitude).GetEuclidianPos() / GeoPos::earthRadius, lights[0]->GetNode().Forward()))
            << "the light shines down on longitude " << longitude;
    }
}

TEST_F(CameraRig, RecordingsWithATimeNoRecordingHasAreRefusedNamingTheFile)
{
    const std::string good = engine::FileSystem::ReadAllBytes(Recording("flight.bin")).value_or("");
    // The header and one frame take 56 bytes, so the file must be longer than that before a float
    // is written at that place. A file that could not be read comes back empty and stops the test
    // here.
    ASSERT_GT(good.size(), 8u + 48u);
    // 1e30 is finite but far beyond any recording's length, so a check for finite numbers alone
    // would let it through.
    for (const float time : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        std::string bytes = good;
        // The second frame's time, the first float after the 8-byte header and one 48-byte frame.
        std::memcpy(bytes.data() + 8 + 48, &time, sizeof time);
        const auto file = dataFolder / "bad.bin";
        ASSERT_TRUE(engine::FileSystem::WriteAllText(file, bytes));
        engine::Log::Capture log;
        controller->PlayCameraRecording(file.string(), 0, 1);
        // One bad time refuses the whole recording, including the good frames around it, and is
        // logged as an error rather than a warning.
        EXPECT_TRUE(controller->animFrames.empty()) << time;
        EXPECT_FALSE(controller->IsPlayingCameraRecording()) << time;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << time;
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_NE(log.Lines().back().text.find(file.string()), std::string::npos);
    }
}
