#include "TestRuntime.h"

#include "world/City.h"
#include "world/CityTimer.h"
#include "world/WorldComponents.h"

#include "core/CameraHooks.h"
#include "core/CoreComponents.h"
#include "core/GameState.h"
#include "core/Hook.h"

#include "engine/animation/Animation.h"
#include "engine/base/WallClock.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <optional>
#include <string>

using namespace game;

namespace {

constexpr int64_t Second = engine::DateTime::TicksPerSecond;

// A globe camera that answers with a set altitude, or with none.
class FixedCamera final : public CameraHooks {
public:
    std::optional<float> altitude;

    bool IsGameBoardActive() override { return true; }
    bool IsLerping() override { return false; }
    void UpdateCameraPos() override {}
    bool HideGameStateUIOverride() override { return false; }
    std::optional<float> Altitude() override { return altitude; }
    bool Exists() override { return false; }
    std::optional<GeoPoint> GeoPosition() override { return std::nullopt; }
    void SetGeoPosition(GeoPoint) override {}
    void FlyTo(GeoPoint, float, Interpolate::Mode) override {}
    void ApplyFocusToGlobe() override {}
    void CenterCameraOnPlayer() override {}
    void SetSolarLongitude(float) override {}
};

class CityTest : public TestRuntime {
protected:
    CityTest()
    {
        RegisterCoreComponents();
        RegisterWorldComponents();
        spot = engine::Resources::Instantiate("templates/CitySpot");
        city = spot ? spot->GetComponent<City>() : nullptr;
    }
    ~CityTest() override
    {
        GameState::Reset();
        Hook<CameraHooks>::Reset();
    }

    engine::Animation& Star(int i) const
    {
        return *city->GetRoundPivotRoot()->GetNode().Children()[size_t(i)]->Object().GetComponent<engine::Animation>();
    }

    void LeaveSeconds(int64_t seconds)
    {
        city->timeWhenReadyAgain = engine::DateTime(engine::WallClock::Now().Ticks() + seconds * Second);
    }

    engine::SceneObject* spot = nullptr;
    City* city = nullptr;
    FixedCamera globeCamera;
};

} // namespace

TEST_F(CityTest, CompletingRoundsRecordsTheFewestWrongAnswersAndTurnsTheStar)
{
    ASSERT_NE(city, nullptr);
    city->CompleteRound(0);
    EXPECT_EQ(city->numCompletedRounds, 1);
    EXPECT_EQ(city->currentRound, 1);
    EXPECT_EQ(city->progressInRound, 0);
    EXPECT_EQ(city->GetNumWrongAnswersInRound(0), 0);
    EXPECT_EQ(city->GetStarColorRank(0), 2);
    EXPECT_TRUE(Star(0).IsPlaying("city_roundstar_turndone02"));

    city->RetryRound(0);
    city->wrongAnswersInCurrentRound = 3;
    city->CompleteRound(0);
    EXPECT_EQ(city->GetNumWrongAnswersInRound(0), 0) << "a worse result keeps the best";
    EXPECT_TRUE(Star(0).IsPlaying("city_roundstar_turndone22"));

    city->wrongAnswersInCurrentRound = 1;
    city->CompleteRound(1);
    EXPECT_TRUE(city->IsRoundDone());
    EXPECT_TRUE(city->roundIsWaitingForContinue);
    EXPECT_EQ(city->currentRound, city->numRoundsAvailable);
    EXPECT_EQ(city->GetPercentage(), 97) << "(40 - 1) x 100 / 40";
    EXPECT_EQ(city->GetNumWrongAnswersInRound(5), City::NoResult);
}

TEST_F(CityTest, RetryGoesNoFurtherThanTheRoundAfterTheCompletedOnes)
{
    ASSERT_NE(city, nullptr);
    city->CompleteRound(0);
    LeaveSeconds(600);
    city->RetryRound(2);
    EXPECT_EQ(city->currentRound, 1);
    EXPECT_FALSE(city->IsReady()) << "a refused retry keeps the cooldown";
    city->RetryRound(1);
    EXPECT_EQ(city->currentRound, 1);
    EXPECT_EQ(city->progressInRound, 0);
    EXPECT_FALSE(city->IsReady()) << "ready again once the current instant has passed";
    engine::WallClock::Advance(1);
    EXPECT_TRUE(city->IsReady());
}

TEST_F(CityTest, ScoreCountsEveryRoundOnceTheDifficultyIsRaised)
{
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->GetPercentage(), 0) << "no round counts yet";
    city->difficultyLevel = 1;
    city->wrongAnswersInCurrentRound = 2;
    city->CompleteRound(0);
    EXPECT_EQ(city->GetPercentage(), (40 - 2 - 100) * 100 / 40) << "an uncompleted round loses 100";
    city->numRoundsAvailable = 0;
    EXPECT_EQ(city->GetPercentage(), 0);
}

TEST_F(CityTest, TimerTextShowsTheTimeOfDayLeft)
{
    ASSERT_NE(city, nullptr);
    struct Case {
        int64_t secondsLeft;
        bool pad;
        const char* text;
    };
    const Case cases[] = {
        {3600 + 5 * 60 + 9, false, "1:05:09"},
        {5 * 60 + 9, false, "05:09"},
        {9, false, "09"},
        {9, true, "0:00:09"},
        {25 * 3600, false, "1:00:00"},
        {-1, false, "00:00"},
        {-1, true, "0:00:00"},
    };
    for (const Case& c : cases) {
        LeaveSeconds(c.secondsLeft);
        EXPECT_EQ(city->GetTimerString(c.pad), c.text) << c.secondsLeft << (c.pad ? " padded" : "");
    }
}

TEST_F(CityTest, StarsStandCentredForTheRoundsOffered)
{
    ASSERT_NE(city, nullptr);
    city->numRoundsAvailable = 3;
    city->CompleteRound(0);
    city->UpdateRoundStars(true);
    const float expected[] = {-0.08f, 0, 0.08f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Star(i).Object().ActiveSelf()) << i;
        EXPECT_NEAR(Star(i).GetNode().LocalPosition().x, expected[i], 1e-6f) << i;
    }
    EXPECT_FALSE(Star(3).Object().ActiveSelf());
    EXPECT_TRUE(Star(0).IsPlaying("city_roundstar_setready2"));
    EXPECT_TRUE(Star(1).IsPlaying("city_roundstar_active0")) << "the current round, ready";
    EXPECT_TRUE(Star(2).IsPlaying("city_roundstar_setnotready0"));

    LeaveSeconds(60);
    city->UpdateRoundStars(true);
    EXPECT_TRUE(Star(1).IsPlaying("city_roundstar_timer0")) << "the current round, cooling down";
}

TEST_F(CityTest, APristineCityHidesItsStarsAndOffHidesTheSpot)
{
    ASSERT_NE(city, nullptr);
    city->SetEffect(City::Effect::Normal);
    EXPECT_TRUE(spot->ActiveSelf());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Star(i).Object().ActiveSelf()) << i;
    city->SetEffect(City::Effect::Off);
    EXPECT_FALSE(spot->ActiveSelf());
}

TEST_F(CityTest, CooldownLabelCountsSecondsThenHidesItsParent)
{
    ASSERT_NE(city, nullptr);
    engine::SceneObject& panel = engine::SceneObject::Create("Panel");
    engine::SceneObject& text = engine::SceneObject::Create("Timer", &panel.GetNode());
    auto& label = text.AddComponent<engine::Label>();
    text.AddComponent<CityTimer>();
    GameState::currentCity = city;
    LeaveSeconds(150);
    Step();
    EXPECT_EQ(label.Text(), "31 s");
    engine::WallClock::Advance(151);
    Step();
    EXPECT_FALSE(panel.ActiveSelf());
}

TEST_F(CityTest, TheBeamStretchesWithTheGlobeCameraAltitudeElseWithTheMainCameraDistance)
{
    ASSERT_NE(city, nullptr);
    city->numVisits = 1;
    city->SetEffect(City::Effect::Normal);
    const engine::Node& beam = *spot->GetNode().Find("SPOT/BEAM");
    auto& eye = engine::SceneObject::Create("Eye");
    eye.SetTag("MainCamera");
    eye.GetNode().SetPosition(engine::Vec3(0, 0, -13.5f));
    eye.AddComponent<engine::Camera>();
    Hook<CameraHooks>::Set(&globeCamera);

    const struct {
        std::optional<float> altitude;
        float beamLength;
    } cases[] = {{10, 20}, {5, 10}, {std::nullopt, 15}};
    for (const auto& c : cases) {
        globeCamera.altitude = c.altitude;
        Step();
        EXPECT_FLOAT_EQ(beam.LocalScale().z, c.beamLength) << (c.altitude ? *c.altitude : -1);
    }
}
