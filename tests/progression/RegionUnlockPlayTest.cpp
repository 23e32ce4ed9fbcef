#include "quiz/GuidedPlay.h"

#include "progression/Page_RegionUnlock.h"

#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/Objective.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"

#include "core/Page_FrontPage.h"

#include "globe/CameraController.h"

#include <string>

namespace {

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
};

TEST_F(CanadaOpens, AnAnswerAndAWalkStampTheLastTwoObjectivesAndOpenCanada)
{
    ASSERT_TRUE(loaded);
    engine::Log::Capture log;
    EnterTheGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Row(0).check) << "the befriended keeper is ticked at load; keeper "
                              << game::NPCController::FindNPCInfoByName("Lighthouse Keeper")->acquired << " answers "
                              << game::CityController::CountTotalAnsweredQuestions() << " km " << GameState::distTravelled
                              << " met " << Row(0).IsObjectiveMet() << Row(1).IsObjectiveMet() << Row(2).IsObjectiveMet()
                              << " cat " << int(Row(0).category) << int(Row(1).category) << int(Row(2).category);
    EXPECT_FALSE(Row(1).check);
    EXPECT_FALSE(Row(2).check);

    // A first-try answer makes the tenth: its stamp, and back to the checks with Canada still locked.
    AnswerTheBox();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ThroughTheUnlockToTheBoard()) << Where();
    EXPECT_TRUE(Row(2).check);
    EXPECT_FALSE(Row(1).check);
    EXPECT_FALSE(Canada().unlocked);

    // A ticket walked makes the kilometres: the stamp, the continent's sequence, its banner and a save.
    // The camera is back over the player once its flight home ends.
    ASSERT_TRUE(RunUntil([] { return OnBoard() && !game::CameraController::IsLerping(); }, 600));
    PlayFor(30);
    City* next = nullptr;
    for (Connection* line : GameState::currentCity->connections)
        if (City* other = line->GetOtherCity(GameState::currentCity); other && !other->IsRegionLocked() && VisiblePart(other->Object()))
            next = other;
    ASSERT_NE(next, nullptr) << "no neighbour in view";
    TapVisiblePart(next->Object());
    ASSERT_EQ(Page_TravelOverview::cityDestination, next) << Where();
    PlayFor(30);
    TapUi(*Page_TravelOverview::instance->GetNode().Find("TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY"));
    ASSERT_TRUE(Menu::IsState(Menu::State::Travel)) << Where();
    ASSERT_TRUE(RunUntil([] { return Canada().unlocked; }, 3600)) << Where();
    ASSERT_TRUE(RunUntil([] { return !Menu::IsState(Menu::State::RegionUnlock) && OnBoard(); }, 3600)) << Where();
    EXPECT_TRUE(Row(1).check);
    EXPECT_FALSE(Page_RegionUnlock::instance->currentRegion);
    EXPECT_EQ(Page_RegionUnlock::instance->continentStyles.at(size_t(Canada().idx)), Page_RegionUnlock::instance->styleNormal);
    EXPECT_FALSE(Path(*game::CityController::FindCityByName("Vancouver")).empty()) << "a route leads into Canada";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    // The save the arrival checks wrote after the unlock holds it.
    Restart();
    ASSERT_TRUE(LoadSave());
    EXPECT_TRUE(Canada().unlocked);
}

} // namespace
