#include "quiz/GuidedPlay.h"

#include "progression/Achievement.h"
#include "progression/AchievementEntry.h"
#include "progression/Page_AchievementList.h"
#include "progression/Page_GameState.h"
#include "progression/Page_RegionUnlock.h"
#include "progression/Page_Streaks.h"
#include "progression/Streak.h"
#include "progression/StreakController.h"

#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/GeoPos.h"
#include "world/Objective.h"
#include "world/QuestionSpotHooks.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"

#include "core/Page_FrontPage.h"

#include "globe/CameraController.h"

#include "core/Hook.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using game::Achievement;
using game::CameraController;
using game::Page_AchievementList;
using game::Page_GameState;
using game::Page_RegionUnlock;
using game::Region;
using game::RegionController;

// Canada's lock asks for the Lighthouse Keeper, 2000 km and 10 answers. The save past the tutorial
// with the keeper befriended, one kilometre and one answer short, and ten cities visited.
class CanadaOpens : public play::GuidedPlay {
protected:
    static constexpr int Kilometres = 2000;
    static constexpr int Answers = 10;

    CanadaOpens()
    {
        if (!loaded)
            return;
        game::NPCController::FindNPCInfoByName("Lighthouse Keeper")->Acquire();
        GameState::distTravelled = Kilometres - 1;
        // Nine answers in a city the play does not reach: a round and four more.
        City& elsewhere = *game::CityController::FindCityByName("Seattle");
        elsewhere.numVisits = 1;
        elsewhere.numCompletedRounds = 1;
        elsewhere.progressInRound = Answers - City::QuestionsPerRound - 1;
        int visited = 0;
        for (City* city : game::CityController::listCities)
            if (city->region && city->region->Object().Name() == "USA" && visited < 10) {
                city->numVisits = std::max(city->numVisits, 1);
                ++visited;
            }
        GameState::SaveGameState();
        loaded = LoadSave();
    }

    static Region& Canada() { return *RegionController::FindRegion("Canada"); }
    static game::Objective& Row(int k) { return *Canada().regionLock->objectives.at(size_t(k)).Get(); }

    void EnterTheGame()
    {
        game::Page_FrontPage& title = *game::Page_FrontPage::instance;
        ASSERT_TRUE(RunUntil([&] { return title.acceptInput; }));
        TapUi(*title.GetNode().Find("ANIM/BTN_START"));
        ASSERT_TRUE(RunUntil(OnBoard, 900)) << Where();
    }

    bool ThroughTheUnlockToTheBoard()
    {
        return RunUntil([] { return Menu::IsState(Menu::State::RegionUnlock); }, 1800) &&
            RunUntil([] { return !Menu::IsState(Menu::State::RegionUnlock) && OnBoard(); }, 3600);
    }

    static int Markers() { return game::Hook<game::QuestionSpotHooks>::Get()->CountStreakMarkers(); }
    static std::string StreakBar() { return game::Page_Streaks::instance->label->Text(); }
    static Achievement& TenCities()
    {
        for (Achievement& entry : Achievement::All())
            if (entry.GetIDString() == "A0.10")
                return entry;
        ADD_FAILURE() << "no A0.10";
        return Achievement::All().front();
    }
    static bool CameraHome() { return OnBoard() && !CameraController::IsLerping(); }
    static bool BoxRising()
    {
        return std::any_of(QuestionController::listActiveSpots.begin(), QuestionController::listActiveSpots.end(),
            [](const QuestionSpot* box) { return box->state == QuestionSpot::State::TURNING_ON; });
    }
    // The camera home and the city's boxes standing: a box rising under a finger takes its release.
    bool UntilBoardSettles()
    {
        int still = 0;
        return RunUntil([&] { return (still = CameraHome() && !BoxRising() ? still + 1 : 0) > 60; }, 1800);
    }

    // Each banner the status bar shows, once, by its title.
    void Frame() override
    {
        GuidedPlay::Frame();
        const Page_GameState* bar = Page_GameState::instance;
        const std::string title = bar && bar->IsMessageShown() ? bar->labelMessageTitle->Text() : "";
        if (!title.empty() && (banners.empty() || banners.back() != title))
            banners.push_back(title);
    }
    bool Banner(std::string_view title) const { return std::find(banners.begin(), banners.end(), title) != banners.end(); }

    std::vector<std::string> banners;

    // A player taps the next city once the camera is back over them and the boxes have risen; the
    // arrival's scenes, a lock's stamps among them, run before the board comes back.
    void TravelToNeighbour(City& next) override
    {
        ASSERT_TRUE(UntilBoardSettles()) << "no board to buy from; " << Where();
        TapVisiblePart(next.Object());
        ASSERT_EQ(Page_TravelOverview::cityDestination, &next) << Where();
        PlayFor(30);
        TapUi(*Page_TravelOverview::instance->GetNode().Find("TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY"));
        ASSERT_TRUE(Menu::IsState(Menu::State::Travel)) << "no ticket to " << next.Name() << "; " << Where();
        ASSERT_TRUE(RunUntil([] { return !Page_Travel::IsTravelling(); }, 3000)) << Where();
        ASSERT_TRUE(RunUntil(CameraHome, 3600)) << Where();
    }
};

TEST_F(CanadaOpens, AStreakAcrossTheUnlockOfCanadaIsPaidClaimedAndKept)
{
    ASSERT_TRUE(loaded);
    engine::Log::Capture log;
    EnterTheGame();
    ASSERT_FALSE(HasFatalFailure());
    City& home = *GameState::currentCity;
    EXPECT_TRUE(Row(0).check) << "the befriended keeper is ticked at load";
    EXPECT_FALSE(Row(1).check);
    EXPECT_FALSE(Row(2).check);

    // A first-try answer makes the tenth: its marker, its stamp, and back to the checks with Canada locked.
    AnswerTheBox();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Markers(), 1);
    ASSERT_TRUE(ThroughTheUnlockToTheBoard()) << Where();
    EXPECT_TRUE(Row(2).check);
    EXPECT_FALSE(Row(1).check);
    EXPECT_FALSE(Canada().unlocked);

    // A ticket walked makes the kilometres: the stamp, the continent's sequence, its banner and a save.
    const size_t savesBefore = saves.size();
    ASSERT_TRUE(RunUntil(CameraHome, 600));
    City* next = nullptr;
    for (Connection* line : home.connections)
        if (City* other = line->GetOtherCity(&home); other && !other->IsRegionLocked() && VisiblePart(other->Object()))
            next = other;
    ASSERT_NE(next, nullptr) << "no neighbour in view";
    TravelToNeighbour(*next);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Canada().unlocked);
    EXPECT_TRUE(Row(1).check);
    EXPECT_FALSE(Page_RegionUnlock::instance->currentRegion);
    EXPECT_EQ(Page_RegionUnlock::instance->continentStyles.at(size_t(Canada().idx)), Page_RegionUnlock::instance->styleNormal);
    EXPECT_GT(saves.size(), savesBefore) << "the unlock is saved";
    EXPECT_TRUE(Banner("CANADA")) << "the unlock's banner";

    // A route into Canada, and two more first-try answers there: three markers, the bar at "3 / 5".
    City& vancouver = *game::CityController::FindCityByName("Vancouver");
    TravelTo(vancouver);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(GameState::currentCity, &vancouver);
    for (int answer = 0; answer < 2; ++answer) {
        AnswerTheBox();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(RunUntil(CameraHome, 1800)) << Where();
    }
    EXPECT_EQ(Markers(), 3);
    PlayFor(90);
    EXPECT_EQ(StreakBar(), "3 / 5");

    // A tap on a marker: the cut-scene flies to both cities and pays 400, 800 and 1200.
    game::Streak* marker = game::StreakController::instance->activeStreaks.back().Get();
    ASSERT_NE(marker, nullptr);
    const int coins = GameState::GetMoney();
    TapVisiblePart(marker->Object());
    ASSERT_TRUE(Menu::IsState(Menu::State::CutScene)) << Where();
    std::vector<game::GeoPos> flights;
    ASSERT_TRUE(RunUntil([&] {
        const game::GeoPos& to = CameraController::posDestination;
        if (Menu::IsState(Menu::State::CutScene) &&
            (flights.empty() || flights.back().lattitude != to.lattitude || flights.back().longitude != to.longitude))
            flights.push_back(to);
        return CameraHome();
    }, 3600)) << Where();
    const auto flownTo = [&](const City& city) {
        return std::any_of(flights.begin(), flights.end(), [&](const game::GeoPos& at) {
            return std::abs(at.lattitude - city.geopos.lattitude) < 0.5f && std::abs(at.longitude - city.geopos.longitude) < 0.5f;
        });
    };
    EXPECT_TRUE(flownTo(home)) << "the first marker's city";
    EXPECT_TRUE(flownTo(vancouver));
    ASSERT_TRUE(RunUntil([&] { return GameState::GetMoney() == coins + 400 + 800 + 1200; }, 600)) << GameState::GetMoney() - coins;
    EXPECT_EQ(Markers(), 0);
    EXPECT_TRUE(Banner("STREAK RECORD"));

    // The badge, the list, and the claim of ten cities visited.
    EXPECT_EQ(TenCities().state, Achievement::State::UNLOCKED);
    EXPECT_TRUE(Page_GameState::instance->pivotAchievementExclamation->ActiveSelf()) << "the badge";
    TapUi(*Page_GameState::instance->pivotAchievementExclamation->GetNode().Parent()->Find("FRAME"));
    ASSERT_TRUE(Menu::IsState(Menu::State::AchievementList)) << Where();
    Page_AchievementList& list = *Page_AchievementList::instance;
    ASSERT_TRUE(RunUntil([&] { return list.GetState() == Page_AchievementList::State::OPEN; }, 300));
    game::AchievementEntry* row = nullptr;
    for (const auto& entry : list.entries)
        if (entry->achievement == &TenCities())
            row = entry.Get();
    ASSERT_NE(row, nullptr);
    const int beforeClaim = GameState::GetMoney();
    TapUi(row->btnClaim->GetNode());
    EXPECT_EQ(TenCities().state, Achievement::State::CLAIMING);
    ASSERT_TRUE(RunUntil([] { return TenCities().state == Achievement::State::CLAIMED; }, 600));
    EXPECT_EQ(GameState::GetMoney(), beforeClaim + 500);
    TapUi(*list.GetNode().Find("ANIM/FRAME/BTN_EXIT"));
    ASSERT_TRUE(RunUntil(CameraHome, 1800)) << Where();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    // Loading the save gives the same region, claims and coins.
    const int kept = GameState::GetMoney();
    Restart();
    ASSERT_TRUE(LoadSave());
    EXPECT_TRUE(Canada().unlocked);
    EXPECT_EQ(TenCities().state, Achievement::State::CLAIMED);
    EXPECT_EQ(GameState::GetMoney(), kept);
}

} // namespace
