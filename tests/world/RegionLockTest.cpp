#include "WorldFixture.h"

#include "world/CameraFlightHooks.h"
#include "world/Objective.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"
#include "world/RegionUnlockHooks.h"

#include "core/Analytics.h"
#include "core/CameraHooks.h"
#include "core/Utils.h"
#include "core/Menu.h"

#include "globe/AutoLabel.h"

#include "engine/animation/Animation.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiRoot.h"

#include <optional>
#include <string>
#include <vector>

using game::GameState;
using game::Menu;
using game::Objective;
using game::Region;
using game::RegionController;
using game::RegionLock;
using State = Menu::State;

namespace {

class FakeUnlockPage final : public game::RegionUnlockHooks {
public:
    std::vector<RegionLock*> locks;
    RegionLock* current = nullptr;
    std::vector<Region*> bought;
    std::vector<RegionLock*> RegionLocks() override { return locks; }
    RegionLock* CurrentRegionLock() override { return current; }
    void UnlockRegion(Region& region) override { bought.push_back(&region); }
};

class FakeCamera final : public game::CameraHooks {
public:
    float altitude = 2;
    bool lerping = false;

    bool IsGameBoardActive() override { return true; }
    bool IsLerping() override { return lerping; }
    void UpdateCameraPos() override {}
    bool HideGameStateUIOverride() override { return false; }
    std::optional<float> Altitude() override { return altitude; }
    bool Exists() override { return false; }
    std::optional<GeoPoint> GeoPosition() override { return std::nullopt; }
    void SetGeoPosition(GeoPoint) override {}
    void FlyTo(GeoPoint, float, game::Interpolate::Mode) override {}
    void ApplyFocusToGlobe() override {}
    void CenterCameraOnPlayer() override {}
    void SetSolarLongitude(float) override {}
};

class FakeFlight final : public game::CameraFlightHooks {
public:
    std::vector<game::GeoPos> flights;
    float FlyToGeoPos(const game::GeoPos& target, float timeFactor) override
    {
        flights.push_back(target);
        return timeFactor;
    }
};

// Lock panels from the shipped template over regions in front of a camera that looks at the globe
// from above latitude 0, longitude 0; the menu in the travel overview with objectives on.
class RegionLockTest : public WorldFixture {
protected:
    RegionLockTest()
    {
        engine::Resources::Reset();
        // The template's counting rows show their counts through an AutoLabel.
        engine::ComponentRegistry::Register<game::AutoLabel>("AutoLabel");
        auto& eye = engine::SceneObject::Create("Camera");
        engine::Camera::SetMain(&eye.AddComponent<engine::Camera>());
        eye.GetNode().SetPosition({0, 0, -15});
        eye.GetNode().LookAt({0, 0, 0});
        ui = &engine::SceneObject::Create("UI");
        ui->AddComponent<engine::UiRoot>();
        auto& menu = engine::SceneObject::Create("Menu");
        menu.SetActive(false);
        Menu::instance = &menu.AddComponent<Menu>();
        Menu::SetState(State::Overview_Travel);
        GameState::showObjectives = true;
        europe.Object().GetNode().SetPosition({0, 0, -6});
        canada.Object().GetNode().SetPosition({1, 1, -5.83f});
        RegionController::regions = {&europe, &canada};
        game::Hook<game::RegionUnlockHooks>::Set(&page);
        game::Hook<game::CameraHooks>::Set(&camera);
        game::Hook<game::CameraFlightHooks>::Set(&flight);
    }

    ~RegionLockTest() override
    {
        runtime.reset();
        RegionController::Reset();
        Menu::Reset();
        game::Hook<game::RegionUnlockHooks>::Reset();
        game::Hook<game::CameraHooks>::Reset();
        game::Hook<game::CameraFlightHooks>::Reset();
        game::Analytics::Reset();
    }

    RegionLock& MakeLock(Region& region)
    {
        engine::SceneObject* panel = engine::Resources::Instantiate("templates/RegionLock", &ui->GetNode());
        panel->SetName(region.Object().Name());
        auto& lock = *panel->GetComponent<RegionLock>();
        lock.region = &region;
        region.regionLock = &lock;
        page.locks.push_back(&lock);
        return lock;
    }

    // Steps until the panel's clip has played out, and one frame more for its Tick to see it.
    void PlayOut(const RegionLock& lock)
    {
        for (int i = 0; i < 120 && lock.anim->IsPlaying(); ++i)
            Step();
        Step();
    }

    static Objective& Row(RegionLock& lock, int k) { return *lock.objectives.at(k).Get(); }

    // Each row counts kilometres travelled, so the test decides which ones hold.
    static void NeedKilometres(RegionLock& lock, std::vector<int> km)
    {
        for (int k = 0; k < 3; ++k) {
            Row(lock, k).category = Objective::Category::DISTANCE_TRAVELLED;
            Row(lock, k).count = km[k];
            Row(lock, k).check = false;
        }
    }

    engine::SceneObject* ui = nullptr;
    Region& europe = MakeRegion("Europe", false);
    Region& canada = MakeRegion("Canada", false);
    FakeUnlockPage page;
    FakeCamera camera;
    FakeFlight flight;
};

} // namespace

TEST_F(RegionLockTest, TheTemplateStartsHiddenWithThreeRows)
{
    engine::Log::Capture log;
    RegionLock& lock = MakeLock(europe);
    GameState::showObjectives = false;
    Step();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(lock.mode, RegionLock::OFF);
    EXPECT_FLOAT_EQ(lock.widget->Alpha(), 0);
    EXPECT_FALSE(lock.pivotFrame->ActiveSelf());
    EXPECT_FALSE(lock.pivotTitleBG->ActiveSelf());
    ASSERT_EQ(lock.objectives.size(), 3u);
    for (const auto& row : lock.objectives)
        EXPECT_TRUE(row);
}

TEST_F(RegionLockTest, PopsUpOverItsRegionWhileTravellingAndClosesElsewhere)
{
    RegionLock& lock = MakeLock(europe);
    Step();
    EXPECT_EQ(lock.mode, RegionLock::SHOWING);
    EXPECT_TRUE(lock.shown);
    PlayOut(lock);
    EXPECT_EQ(lock.mode, RegionLock::SHOWN);
    EXPECT_FLOAT_EQ(lock.widget->Alpha(), 1);
    EXPECT_TRUE(lock.pivotTitleBG->ActiveSelf());
    const engine::Vec3 over = game::Utils::GetUiPositionFromWorldPos(europe.Object().GetNode().Position());
    EXPECT_NEAR(game::Utils::GetUiPositionOfUiPivot(lock.Object().GetNode()).x, over.x, 0.01f);
    EXPECT_NEAR(game::Utils::GetUiPositionOfUiPivot(lock.Object().GetNode()).y, over.y, 0.01f);

    Menu::SetState(State::Question);
    Step();
    EXPECT_EQ(lock.mode, RegionLock::HIDING);
    EXPECT_FALSE(lock.shown);
    PlayOut(lock);
    EXPECT_EQ(lock.mode, RegionLock::OFF);
    EXPECT_FLOAT_EQ(lock.widget->Alpha(), 0);
}

TEST_F(RegionLockTest, ShownOnlyForALockedRegionFacingTheCameraInTheTravelStates)
{
    RegionLock& lock = MakeLock(europe);
    struct Case {
        const char* what;
        State state;
        bool objectives;
        bool unlocked;
        engine::Vec3 centre;
        bool shown;
    };
    const engine::Vec3 front {0, 0, -6};
    const std::vector<Case> cases = {
        {"overview", State::Overview_Travel, true, false, front, true},
        {"travel", State::Travel, true, false, front, true},
        {"arrival", State::CityArrival, true, false, front, true},
        {"question", State::Question, true, false, front, false},
        {"front page", State::FrontPage, true, false, front, false},
        {"objectives off", State::Overview_Travel, false, false, front, false},
        {"unlocked", State::Overview_Travel, true, true, front, false},
        {"behind the globe", State::Overview_Travel, true, false, {0, 0, 6}, false},
        {"at the rim", State::Overview_Travel, true, false, {6, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Menu::SetState(c.state);
        GameState::showObjectives = c.objectives;
        europe.unlocked = c.unlocked;
        europe.Object().GetNode().SetPosition(c.centre);
        Step();
        EXPECT_EQ(lock.shown, c.shown) << c.what;
    }
    europe.Object().SetActive(false);
    Step();
    EXPECT_TRUE(lock.shown) << "an inactive region's object is not asked to face the camera";
}

TEST_F(RegionLockTest, TheCeremonysPanelIsLeftToTheCeremony)
{
    RegionLock& lock = MakeLock(europe);
    RegionLock& other = MakeLock(canada);
    Step();
    ASSERT_TRUE(lock.shown && other.shown);
    page.current = &lock;
    Menu::SetState(State::RegionUnlock);
    Step();
    EXPECT_TRUE(lock.shown);
    EXPECT_EQ(lock.mode, RegionLock::SHOWING);
    EXPECT_FALSE(other.shown);
}

TEST_F(RegionLockTest, TapsOpenAndCloseThePanelButNotWhileItMoves)
{
    RegionLock& lock = MakeLock(europe);
    Step();
    PlayOut(lock);
    lock.OnClick();
    EXPECT_EQ(lock.mode, RegionLock::MAXIZING);
    EXPECT_TRUE(lock.maximized);
    ASSERT_EQ(flight.flights.size(), 1u);
    EXPECT_NEAR(flight.flights[0].lattitude, 0, 0.01f);
    EXPECT_NEAR(flight.flights[0].longitude, 0, 0.01f);
    EXPECT_FLOAT_EQ(flight.flights[0].altitude, 2);
    lock.OnClick();
    EXPECT_EQ(lock.mode, RegionLock::MAXIZING) << "a tap while it opens does nothing";
    PlayOut(lock);
    EXPECT_EQ(lock.mode, RegionLock::MAXIMIZED);
    EXPECT_TRUE(lock.pivotFrame->ActiveSelf());

    NeedKilometres(lock, {100, 100000, 100000});
    GameState::distTravelled = 500;
    lock.OnClick();
    EXPECT_EQ(lock.mode, RegionLock::MINIMIZING);
    EXPECT_FALSE(lock.maximized);
    lock.OnClick();
    EXPECT_EQ(lock.mode, RegionLock::MINIMIZING) << "a tap while it closes does nothing";
    PlayOut(lock);
    EXPECT_EQ(lock.mode, RegionLock::MINIMIZED);
    EXPECT_FALSE(lock.pivotFrame->ActiveSelf());
    EXPECT_TRUE(Row(lock, 0).check) << "closing ticks what holds";
    EXPECT_FALSE(Row(lock, 1).check);
    EXPECT_EQ(flight.flights.size(), 1u) << "closing flies nowhere";
}

TEST_F(RegionLockTest, AnOpenPanelClosesOnceTheCameraHasRisenAndStopped)
{
    RegionLock& lock = MakeLock(europe);
    Step();
    lock.Maximize(false);
    PlayOut(lock);
    camera.altitude = 5;
    camera.lerping = true;
    Step();
    EXPECT_TRUE(lock.maximized) << "still flying";
    camera.lerping = false;
    camera.altitude = 4;
    Step();
    EXPECT_TRUE(lock.maximized) << "not above 4";
    camera.altitude = 4.5f;
    Step();
    EXPECT_EQ(lock.mode, RegionLock::MINIMIZING);
}

TEST_F(RegionLockTest, TheGemButtonNeedsANeighbourAndAnOpenCanada)
{
    RegionLock& lock = MakeLock(europe);
    Step();
    struct Case {
        bool cheatable;
        bool canadaOpen;
    };
    for (const Case c : {Case {true, true}, Case {true, false}, Case {false, true}}) {
        canada.unlocked = c.canadaOpen;
        lock.Maximize(c.cheatable);
        EXPECT_EQ(lock.pivotCheatUnlock->ActiveSelf(), c.cheatable && c.canadaOpen)
            << c.cheatable << " " << c.canadaOpen;
        lock.Minimize();
    }

    canada.unlocked = true;
    lock.mode = RegionLock::SHOWN;
    lock.OnClick();
    EXPECT_FALSE(lock.pivotCheatUnlock->ActiveSelf()) << "no line leads from an open region";
    lock.Minimize();
    lock.mode = RegionLock::SHOWN;
    WorldFixture::Join(MakeCity("Paris", 48.9f, 2.3f, &europe), MakeCity("Montreal", 45.5f, -73.6f, &canada));
    lock.OnClick();
    EXPECT_TRUE(lock.pivotCheatUnlock->ActiveSelf());
}

TEST_F(RegionLockTest, GemsBuyTheRegionOnlyWhenThereAreEnough)
{
    auto& settings = engine::SceneObject::Create("Settings").AddComponent<game::GameSettings>();
    settings.gemsToUnlockRegion = 30;
    RegionLock& lock = MakeLock(europe);
    GameState::SetGems(29);
    lock.OnCheat();
    EXPECT_EQ(Menu::GetState(), State::Shop);
    EXPECT_EQ(GameState::GetNumGems(), 29);
    EXPECT_TRUE(page.bought.empty());

    Menu::SetState(State::Overview_Travel);
    GameState::SetGems(31);
    lock.OnCheat();
    EXPECT_EQ(GameState::GetNumGems(), 1);
    EXPECT_EQ(page.bought, std::vector<Region*> {&europe});
    EXPECT_EQ(Menu::GetState(), State::Overview_Travel);
}

TEST_F(RegionLockTest, UnlockPlaysOutAndCloses)
{
    RegionLock& lock = MakeLock(europe);
    lock.Unlock();
    EXPECT_EQ(lock.mode, RegionLock::OFF) << "a panel not shown has nothing to unlock";
    Step();
    PlayOut(lock);
    page.current = &lock;
    Menu::SetState(State::RegionUnlock);
    lock.Unlock();
    EXPECT_EQ(lock.mode, RegionLock::UNLOCKING);
    PlayOut(lock);
    EXPECT_EQ(lock.mode, RegionLock::HIDING);
    PlayOut(lock);
    EXPECT_EQ(lock.mode, RegionLock::OFF);
}

TEST_F(RegionLockTest, NewUnlocksComeFromTheFirstLockedRegionWithAnUntickedRowThatHolds)
{
    Region& arctic = MakeRegion("Arctic", false);
    RegionLock& open = MakeLock(canada);
    RegionLock& first = MakeLock(europe);
    RegionLock& second = MakeLock(arctic);
    canada.unlocked = true;
    NeedKilometres(open, {10, 10, 10});
    NeedKilometres(first, {5000, 100, 5000});
    NeedKilometres(second, {100, 5000, 5000});
    GameState::distTravelled = 50;
    EXPECT_EQ(RegionController::FindNewUnlocks(), nullptr) << "the open region's rows never count";

    GameState::distTravelled = 200;
    EXPECT_EQ(RegionController::FindNewUnlocks(), &first);
    EXPECT_EQ(first.GetNewObjectiveMet(), &Row(first, 1));
    Row(first, 1).check = true;
    EXPECT_EQ(RegionController::FindNewUnlocks(), &second);

    RegionLock::RefreshAll();
    EXPECT_EQ(RegionController::FindNewUnlocks(), nullptr);
    GameState::distTravelled = 6000;
    EXPECT_EQ(RegionController::FindNewUnlocks(), &first);
    EXPECT_EQ(first.GetNewObjectiveMet(), &Row(first, 0));

    EXPECT_EQ(RegionController::FindRegionLock(arctic), &second);
    EXPECT_EQ(RegionController::FindRegionLock(MakeRegion("Andes", false)), nullptr);
}

TEST_F(RegionLockTest, TheRecipeFillsTheRowsAndTheRegionNameTheTitle)
{
    engine::Localization::Load({{"key", "en"}, {"Europe", "Old World"}});
    RegionLock& lock = MakeLock(europe);
    NeedKilometres(lock, {1, 2, 3});
    lock.RefreshObjectiveTexts();
    EXPECT_EQ(lock.labelTitle->Text(), "Old World");
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Row(lock, k).category, Objective::Category::NEVER) << "no recipe: row " << k << " never holds";

    engine::Log::Capture log;
    NeedKilometres(lock, {1, 2, 3});
    europe.objectives_recipe = "travelledkm=5000, travelledkm = 70";
    lock.RefreshObjectiveTexts();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
        "Error in regions.csv: Region 'Europe' has 2 objectives, please always use 3"));
    EXPECT_EQ(Row(lock, 0).count, 5000);
    EXPECT_EQ(Row(lock, 1).count, 70);
    EXPECT_EQ(Row(lock, 2).count, 3) << "a row without a part keeps what it had";

    europe.objectives_recipe = "travelledkm=1,travelledkm=2,travelledkm=3,travelledkm=4";
    lock.RefreshObjectiveTexts();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has 4 objectives, please always use 3"));
    EXPECT_EQ(Row(lock, 2).count, 3);
}
