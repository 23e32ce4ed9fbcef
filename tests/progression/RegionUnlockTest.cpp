/*
 * Plays the game from the title page to the board and checks how locked regions open, by
 * objectives met or by gems. A test arranges a lock's rows or buys a region, starts the page's
 * sequence and then lets frames run until an expected moment arrives. What it checks is the state
 * shared through statics: the page with its current and target styles, the region and lock lists,
 * the menu state, the cities and the analytics log. Frames have to run between cause and check,
 * because the page's sequences advance with them.
 */
#include "quiz/GuidedPlay.h"

#include "progression/Page_GameState.h"
#include "progression/Page_RegionUnlock.h"

#include "globe/CameraController.h"
#include "globe/PropsController.h"
#include "globe/PropsMerger.h"

#include "world/Objective.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"

#include "core/AppState.h"
#include "core/GameSettings.h"
#include "core/Page_FrontPage.h"

#include "world/CityController.h"

#include "engine/input/InputScript.h"

#include "engine/platform/FileSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

using game::Page_GameState;
using game::Page_RegionUnlock;
using game::Region;
using game::RegionController;
using game::RegionLock;
using Style = Page_RegionUnlock::Style;

// The shipped game past the tutorial, on the board at its first city.
class RegionUnlock : public play::GuidedPlay {
protected:
    // Each wait guards the next step: the title must accept input before the tap on start, and the
    // page must exist before its transition can be awaited. Ending with the transition over
    // matters, since the tests compare styles exactly and a blend still running would disturb
    // them.
    void SetUp() override
    {
        ASSERT_TRUE(loaded);
        game::Page_FrontPage& title = *game::Page_FrontPage::instance;
        ASSERT_TRUE(RunUntil([&] { return title.acceptInput; }));
        const engine::Node* start = title.GetNode().Find("ANIM/BTN_START");
        ASSERT_NE(start, nullptr);
        TapUi(*start);
        ASSERT_TRUE(RunUntil(OnBoard, 900)) << Where() << " page " << (Page_RegionUnlock::instance != nullptr) << " locks "
                                            << Page_RegionUnlock::listRegionLocks.size();
        // The entry's transition is over.
        ASSERT_TRUE(RunUntil([] { return !Page().transitionSequenceInProgress; }, 120));
    }

    // The instance is dereferenced unchecked, so this may be called only once the page exists.
    // That is why the failure message in SetUp tests the pointer itself.
    static Page_RegionUnlock& Page() { return *Page_RegionUnlock::instance; }
    static Region& Find(std::string_view name) { return *RegionController::FindRegion(name); }
    // The look drawn now, while Target gives the look it is heading for. Both lists are indexed by
    // region.idx, and at() throws for an index outside them.
    static const Style& Current(const Region& region) { return Page().continentStyles.at(size_t(region.idx)); }
    static const Style& Target(const Region& region) { return Page().continentStyleTargets.at(size_t(region.idx)); }

    // Null when the region has no props, no solids node or no renderer. A comparison with a real
    // material then fails, so a test that covers regions without trees has to check for null
    // first.
    static const engine::Material* TreesOf(const Region& region)
    {
        const game::PropsMerger* props = game::PropsController::FindPropsByRegion(&region);
        const engine::Node* solids = props ? props->GetNode().Find(game::PropsMerger::SolidsPath) : nullptr;
        const auto* renderer = solids ? solids->Object().GetComponent<engine::Renderer>() : nullptr;
        return renderer ? renderer->SharedMaterial().get() : nullptr;
    }

    // Each row of the lock counts kilometres travelled from 0 to the given ones, so the test picks
    // which hold now; none is ticked.
    static void NeedKilometres(RegionLock& lock, std::vector<int> km)
    {
        // The vector must hold three values, because km[k] is not range checked. A count of 0 is
        // met at once and 1000000 is out of reach, so {1000000, 0, 1000000} makes the middle row
        // alone newly met.
        for (size_t k = 0; k < 3; ++k) {
            game::Objective& row = *lock.objectives.at(k).Get();
            row.category = game::Objective::Category::DISTANCE_TRAVELLED;
            row.count = km[k];
            row.check = false;
        }
    }

    // The price is added to whatever the purse holds, so the purchase does not depend on the
    // balance a test starts with. The menu is in RegionUnlock as soon as this returns; the page's
    // own state is checked after a few frames.
    void Buy(Region& region)
    {
        GameState::SetGems(GameState::GetNumGems() + game::GameSettings::Instance()->gemsToUnlockRegion);
        region.regionLock->OnCheat();
    }

    // Frames until the page hands over to the arrival checks and they back to the board.
    bool UntilBackOnBoard() { return RunUntil([] { return !Menu::IsState(Menu::State::RegionUnlock) && OnBoard(); }, 3600); }

    // The banner of the region's unlock shows and its outline flashes.
    static bool AtTheBanner(const Region& region)
    {
        // All three must hold in the same frame. A message alone could belong to something else,
        // and the sequence is in progress well before its banner.
        return Page_GameState::instance->IsMessageShown() && Page().unlockSequenceInProgress && Current(region).outlineWidth > 1;
    }

    // The log is read afresh on each call, and one that cannot be read counts as empty. A copy
    // kept in a test therefore misses events written later.
    std::string Analytics() const { return engine::FileSystem::ReadAllText(dataFolder / "analytics.log").value_or(""); }
};

TEST_F(RegionUnlock, EveryRegionHasItsPanelAndTheLockedOnesTheirLook)
{
    ASSERT_EQ(Page_RegionUnlock::listRegionLocks.size(), RegionController::regions.size());
    EXPECT_EQ(Page_RegionUnlock::listRegionLocks.front().Get(), Page().lockTemplate.Get()) << "the first region uses the template";
    EXPECT_EQ(Page_RegionUnlock::FindLockByName("Canada"), Find("Canada").regionLock.Get());
    // The lookup by name is case sensitive.
    EXPECT_EQ(Page_RegionUnlock::FindLockByName("canada"), nullptr);
    for (const Region* region : RegionController::regions) {
        SCOPED_TRACE(region->Object().Name());
        EXPECT_EQ(Current(*region), region->unlocked ? Page().styleNormal : Page().styleUnavailable);
        if (const engine::Material* trees = TreesOf(*region)) {
            EXPECT_EQ(trees, region->unlocked ? Page().matTrees.get() : Page().matTreesWhite.get());
        }
        ASSERT_TRUE(region->mat);
        // The style kept by the page must also have reached the region's material, because that is
        // what gets drawn.
        EXPECT_FLOAT_EQ(region->mat->GetFloat("_TreeLimit"), Current(*region).treeLimit);
        EXPECT_EQ(region->mat->GetColor("_ContinentFillColor"), Current(*region).colorFill);
    }
}

// A region opened without ceremony switches its trees at once and glides into its colours.
TEST_F(RegionUnlock, AnInstantRefreshSwitchesTheTreesAndTheColoursGlide)
{
    Region& canada = Find("Canada");
    canada.unlocked = true;
    Page_RegionUnlock::RefreshRegionStyles(false);
    // No frame has run yet: the trees and the target have changed within the call, while the drawn
    // colours still have the locked look.
    EXPECT_EQ(TreesOf(canada), Page().matTrees.get());
    EXPECT_EQ(Target(canada), Page().styleNormal);
    EXPECT_EQ(Current(canada), Page().styleUnavailable);
    PlayFor(1);
    // A frame covers the fraction a of the distance still left. The normal fill has alpha 0, so
    // one frame leaves the old alpha times (1 - a). Such a glide only nears its goal, hence the
    // tolerances after 300 frames.
    const float a = FrameStep * Page().colorBlendSpeed;
    EXPECT_NEAR(Current(canada).colorFill.a, Page().styleUnavailable.colorFill.a * (1 - a), 1e-4);
    PlayFor(300);
    EXPECT_NEAR(Current(canada).colorFill.a, 0, 1e-3);
    EXPECT_NEAR(Current(canada).treeLimit, 1, 1e-3);
}

// The table of the timed transition: what the blend starts from, what it heads for and where it ends.
TEST_F(RegionUnlock, TheTransitionCoversTheLockedRegionsAndEndsOnTheirLooks)
{
    Region& usa = Find("USA");
    Region& canada = Find("Canada");
    const engine::Rgba white {0.9f, 0.9f, 0.9f, 1};
    struct Row {
        bool fromLocked;
        bool usaTreesNormal;
        engine::Rgba canadaTarget;
    };
    // The USA is open and Canada locked. Coming from unlocked, the USA keeps its normal trees
    // while Canada's animate towards white; coming from locked, the USA's trees animate and Canada
    // already has its final look.
    for (const Row row : {Row {false, true, white}, Row {true, false, Page().styleUnavailable.colorFill}}) {
        SCOPED_TRACE(row.fromLocked ? "from locked" : "from unlocked");
        // Taken before the call, since the blend starts from this look and the first frame already
        // changes it.
        const engine::Rgba canadaBefore = Current(canada).colorFill;
        Page_RegionUnlock::StartTransitionToCurrentState(row.fromLocked, 1);
        EXPECT_TRUE(Page().transitionSequenceInProgress);
        PlayFor(1);
        EXPECT_EQ(TreesOf(usa), row.usaTreesNormal ? Page().matTrees.get() : Page().matTreesAnimate.get());
        EXPECT_EQ(TreesOf(canada), row.fromLocked ? Page().matTreesWhite.get() : Page().matTreesAnimate.get());
        EXPECT_EQ(Target(canada).colorFill, row.canadaTarget);
        // The tree limit of a locked region does not blend here: it stands at 0 from the first
        // frame.
        if (!row.fromLocked) {
            EXPECT_FLOAT_EQ(Target(canada).treeLimit, 0);
            EXPECT_FLOAT_EQ(Current(canada).treeLimit, 0);
        }
        // The fill blends from the look the region had when the transition began.
        const float alpha = canadaBefore.a;
        // One frame covers FrameStep of a blend lasting one second. In the second row Canada
        // starts from the unavailable look the first row ended on and heads for the same fill, so
        // the expected alpha does not move.
        EXPECT_NEAR(Current(canada).colorFill.a, alpha + (row.canadaTarget.a - alpha) * FrameStep, 2e-3);
        // After 1 + 30 = 31 frames the second is not over; after 71 it is. The end sets the exact
        // styles, so they can be compared without a tolerance.
        PlayFor(30);
        EXPECT_TRUE(Page().transitionSequenceInProgress);
        PlayFor(40);
        EXPECT_FALSE(Page().transitionSequenceInProgress);
        EXPECT_EQ(Current(canada), Page().styleUnavailable);
        EXPECT_EQ(Current(usa), Page().styleNormal);
        EXPECT_EQ(TreesOf(usa), Page().matTrees.get());
    }
}

TEST_F(RegionUnlock, ATransitionOfNoTimeEndsInItsFirstFrameAndALaterOneStopsTheEarlier)
{
    Page_RegionUnlock::StartTransitionToCurrentState(false, 0);
    PlayFor(1);
    EXPECT_FALSE(Page().transitionSequenceInProgress);
    EXPECT_EQ(Current(Find("Canada")), Page().styleUnavailable);

    // The second call comes 30 frames into the first transition. At frame 70 the first would have
    // ended, but the later one is only 40 frames old, so the flag must still be set; 30 frames
    // more bring the later one to its own end.
    Page_RegionUnlock::StartTransitionToCurrentState(false, 1);
    PlayFor(30);
    Page_RegionUnlock::StartTransitionToCurrentState(false, 1);
    PlayFor(40);
    EXPECT_TRUE(Page().transitionSequenceInProgress) << "the earlier transition's end lifted the later one's pause";
    PlayFor(30);
    EXPECT_FALSE(Page().transitionSequenceInProgress);
}

// A region bought while no lock has news: the continent's sequence at once, its cities revealed by the
// sweep, the banner, and the arrival checks after it.
TEST_F(RegionUnlock, ABoughtRegionAloneUnlocksWithItsSweep)
{
    // Captured before the purchase, so the error count at the end covers the whole sequence.
    engine::Log::Capture log;
    Region& canada = Find("Canada");
    Buy(canada);
    ASSERT_TRUE(Menu::IsState(Menu::State::RegionUnlock));
    PlayFor(2);
    EXPECT_EQ(Page().state, Page_RegionUnlock::State::UNLOCKING_REGION);
    EXPECT_FALSE(Page().pivotBlinds->ActiveSelf()) << "a purchase shows no letterbox";
    ASSERT_TRUE(RunUntil([&] { return canada.unlocked; }, 300));
    EXPECT_EQ(game::AppState::GetInt(game::AppState::Keys::gameStage), 3);
    EXPECT_EQ(game::AppState::GetInt(game::AppState::Keys::regionsUnlocked), RegionController::GetNumUnlockedRegions(true));
    EXPECT_TRUE(Page().unlockSequenceInProgress);
    ASSERT_TRUE(RunUntil([&] { return AtTheBanner(canada); }, 1800));
    // Checked at the banner, when the sweep has passed: each city of the region must by then have
    // been given its reveal.
    for (const City* city : game::CityController::listCities) {
        if (city->region == &canada) {
            EXPECT_EQ(city->GetEffect(), City::Effect::Unlock) << city->Name() << " was never revealed";
        }
    }
    ASSERT_TRUE(UntilBackOnBoard());
    EXPECT_EQ(Current(canada), Page().styleNormal);
    EXPECT_FALSE(Page().currentRegion) << "an unlocked region is no longer waiting";
    EXPECT_EQ(Page().state, Page_RegionUnlock::State::OFF);
    // The speed is shared page state that shapes the glide of each instant refresh, so it must
    // stand at 10 once the sequence is over.
    EXPECT_FLOAT_EQ(Page().colorBlendSpeed, 10);
    const std::string events = Analytics();
    EXPECT_NE(events.find("\"event\":\"region_unlocked\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"region\":\"Canada\""), std::string::npos);
    EXPECT_NE(events.find("unlocked_canada"), std::string::npos);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Objectives met one by one: one stamp and back to the checks; all three: each stamped in panel order,
// then the continent.
TEST_F(RegionUnlock, ObjectivesAreStampedInPanelOrderAndTheLastOpensTheRegion)
{
    engine::Log::Capture log;
    Region& alaska = Find("Alaska");
    RegionLock& lock = *alaska.regionLock;
    // Only the middle row can be met, so one stamp is due and the region stays locked.
    NeedKilometres(lock, {1000000, 0, 1000000});
    Page_RegionUnlock::StartObjectiveUnlock();
    PlayFor(2);
    EXPECT_EQ(Page().state, Page_RegionUnlock::State::UNLOCKING_OBJECTIVE);
    EXPECT_EQ(Page().currentLock.Get(), &lock);
    ASSERT_TRUE(UntilBackOnBoard());
    EXPECT_FALSE(alaska.unlocked);
    EXPECT_TRUE(lock.objectives[1]->check);
    EXPECT_FALSE(lock.objectives[0]->check);
    // Objectives are logged as the region's name and a number counted from 1, so objectives[1] is
    // Alaska2.
    EXPECT_NE(Analytics().find("\"objective\":\"Alaska2\""), std::string::npos) << Analytics();

    // This also clears the tick stamped a moment ago, so all three rows are newly met again.
    NeedKilometres(lock, {0, 0, 0});
    Page_RegionUnlock::StartObjectiveUnlock();
    ASSERT_TRUE(RunUntil([&] { return alaska.unlocked; }, 1800));
    const std::string events = Analytics();
    // Positions in the log stand for order in time. Alaska2 is left out because the first half
    // already logged it, and find returns the earliest match.
    EXPECT_LT(events.find("Alaska1"), events.find("Alaska3"));
    EXPECT_LT(events.find("Alaska3"), events.find("\"region\":\"Alaska\""));
    ASSERT_TRUE(UntilBackOnBoard());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Rows all ticked without ceremony (at a load) are not newly met, yet the lock is owed its unlock.
TEST_F(RegionUnlock, ALockTickedWholeAtLoadStillOpensItsRegion)
{
    Region& alaska = Find("Alaska");
    NeedKilometres(*alaska.regionLock, {0, 0, 0});
    // The refresh ticks the rows itself, so no row is left to stamp. The lock is still found as a
    // new unlock because all its rows are ticked while its region is closed.
    RegionLock::RefreshAll();
    EXPECT_EQ(alaska.regionLock->GetNewObjectiveMet(), nullptr);
    EXPECT_EQ(RegionController::FindNewUnlocks(), alaska.regionLock.Get());
    Page_RegionUnlock::StartObjectiveUnlock();
    ASSERT_TRUE(RunUntil([&] { return alaska.unlocked; }, 1800));
    EXPECT_EQ(Analytics().find("\"objective\":\"Alaska"), std::string::npos) << "nothing to stamp";
    ASSERT_TRUE(UntilBackOnBoard());
}

// Gems taken while another lock has news: that lock's stamps first, then the bought region before
// the checks, rather than a purchase lost.
TEST_F(RegionUnlock, ABoughtRegionWaitsForACompetingLockAndThenOpens)
{
    engine::Log::Capture log;
    Region& alaska = Find("Alaska");
    Region& canada = Find("Canada");
    NeedKilometres(*alaska.regionLock, {1000000, 0, 1000000});
    Buy(canada);
    PlayFor(2);
    EXPECT_EQ(Page().state, Page_RegionUnlock::State::UNLOCKING_OBJECTIVE);
    // The page remembers the bought region here while it stamps the other lock; it is cleared once
    // that region has opened.
    EXPECT_EQ(Page().currentRegion.Get(), &canada);
    ASSERT_TRUE(RunUntil([&] { return canada.unlocked; }, 1800)) << "the purchase was lost";
    EXPECT_TRUE(Menu::IsState(Menu::State::RegionUnlock)) << "the bought region opens before the checks";
    EXPECT_TRUE(alaska.regionLock->objectives[1]->check);
    ASSERT_TRUE(UntilBackOnBoard());
    EXPECT_FALSE(alaska.unlocked);
    EXPECT_FALSE(Page().currentRegion);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(RegionUnlock, AnEntryWithNothingToDoGoesBackToTheChecks)
{
    engine::Log::Capture log;
    Page_RegionUnlock::StartObjectiveUnlock();
    // The warning and the OFF state come within the call itself, before any frame runs. The menu
    // state is checked only after two more frames.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Page_RegionUnlock: entered with no newly met objective and no bought region"));
    EXPECT_EQ(Page().state, Page_RegionUnlock::State::OFF);
    PlayFor(2);
    EXPECT_FALSE(Menu::IsState(Menu::State::RegionUnlock));
    ASSERT_TRUE(UntilBackOnBoard());
}

// Without its sweep's ends a region still unlocks and the camera keeps a real place; with no sweep
// time no city plays its reveal.
TEST_F(RegionUnlock, NoSweepEndsOrNoSweepTimeStillUnlock)
{
    struct Row {
        const char* region;
        bool dropEnds;
        float speed;
    };
    // Each row takes away one thing the sweep needs: its ends for Canada, its time for Alaska. The
    // log capture is made anew per row, so the warnings of one do not count for the other.
    for (const Row row : {Row {"Canada", true, 1}, Row {"Alaska", false, 0}}) {
        SCOPED_TRACE(row.region);
        engine::Log::Capture log;
        Region& region = Find(row.region);
        // The region's child nodes "0" and "1" are the two ends of its sweep.
        if (row.dropEnds)
            for (const char* end : {"0", "1"})
                engine::SceneObject::Destroy(region.GetNode().Find(end)->Object());
        Page().cameraMoveSpeedFactor = row.speed;
        Buy(region);
        ASSERT_TRUE(RunUntil([&] { return AtTheBanner(region); }, 1800));
        EXPECT_TRUE(region.unlocked);
        for (const City* city : game::CityController::listCities) {
            if (city->region == &region) {
                EXPECT_NE(city->GetEffect(), City::Effect::Unlock) << city->Name() << " played its reveal";
            }
        }
        ASSERT_TRUE(UntilBackOnBoard());
        // A missing end or a zero speed must not leave NaN or infinity in the camera's position,
        // which a plain comparison could miss.
        const game::GeoPos camera = game::CameraController::instance->cameraGeoPos;
        EXPECT_TRUE(std::isfinite(camera.lattitude) && std::isfinite(camera.longitude) && std::isfinite(camera.altitude));
        if (row.dropEnds) {
            // Two ends are gone, yet one warning is expected for the region, not one for each.
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        }
        Page().cameraMoveSpeedFactor = 1;
    }
}

// A reachable city held down on the board shows pressed until the pointer lets go, on it or off it.
TEST_F(RegionUnlock, AHeldCityShowsPressedUntilReleased)
{
    using game::CityController;
    City* target = nullptr;
    std::optional<engine::Vec2> at;
    // The effect is tested first, so a visible point is sought only for a clickable city. The
    // assignment inside the condition leaves that city's point in the optional when the loop
    // breaks, and the ASSERT on the target guards the later uses of *at.
    for (City* city : CityController::listCities)
        if (city->GetEffect() == City::Effect::Clickable && (at = VisiblePart(city->Object())))
            if ((target = city))
                break;
    ASSERT_NE(target, nullptr) << "no reachable city in view";
    struct Row {
        const char* name;
        engine::Vec2 releaseAt;
    };
    for (const Row row : {Row {"on the city", *at}, Row {"off the city", *at + engine::Vec2(300, 300)}}) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(RunUntil(OnBoard, 600));
        // The drag is set to begin in the next frame with a length of 12. After 4 frames the
        // pointer is still down; after 16 it has let go, and both the selection and the pressed
        // look must be gone.
        script.Drag(engine::Time::frameCount + 1, *at, row.releaseAt, 12, engine::InputScript::Pointer::Mouse);
        PlayFor(4);
        EXPECT_EQ(CityController::selectedCity.Get(), target);
        EXPECT_EQ(target->GetEffect(), City::Effect::Pressed);
        PlayFor(12);
        EXPECT_EQ(CityController::selectedCity.Get(), nullptr);
        EXPECT_NE(target->GetEffect(), City::Effect::Pressed);
    }
}

TEST_F(RegionUnlock, SweepTimesByTheirBands)
{
    Page().cameraMoveSpeedFactor = 2;
    struct Row {
        float distance, seconds;
    };
    // With the factor at 2, a distance of 1 costs 3 s per unit, 2 and 3.9 cost 2.5, and 4 costs 2.
    // The edges belong to the upper band, so 4 takes 8 s, less than the 9.75 s of 3.9. No distance
    // takes no time.
    for (const Row row : {Row {1, 3}, Row {2, 5}, Row {3.9f, 9.75f}, Row {4, 8}, Row {0, 0}})
        EXPECT_FLOAT_EQ(Page().SweepTime(row.distance), row.seconds) << row.distance;
}

} // namespace
