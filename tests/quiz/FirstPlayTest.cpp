#include "quiz/GuidedPlay.h"

#include "core/GameState.h"
#include "core/GameState_Reset.h"
#include "core/Menu.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "progression/Page_Tutorial.h"
#include "world/City.h"
#include "world/CityController.h"

#include <filesystem>
#include <fstream>
#include <string>

using namespace game;

namespace {

// A new player's first minutes: the tutorial page's opening, the guide's chain through both parts of
// the tutorial, then the board on the player's own.
class FirstPlay : public play::GuidedPlay {
protected:
    FirstPlay()
    {
        std::filesystem::remove(SavePath());
        GameState_Reset::ResetGameState(0);
        first = MissionController::FindMissionByTitle(Page_Tutorial::FirstMissionTitle);
    }

    static City& CityNamed(const char* name) { return *CityController::FindCityByName(name); }

    Mission* first = nullptr;
};

} // namespace

TEST_F(FirstPlay, TheTutorialFromTheOpeningToThePlayersOwnBoard)
{
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->nextMission, nullptr);
    Mission& errand = *first->nextMission;

    // The opening hands over to the guide's offer.
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::QuestApproach); }, 1800)) << Where();

    // The first part: the ride to Salt Lake City with a question on the way.
    AcceptOffer(*first);
    if (HasFatalFailure())
        return;
    AnswerTheBox();
    if (HasFatalFailure())
        return;
    TalkUntil(OnBoard);
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    EXPECT_TRUE(saves.empty()) << "nothing is saved before the first part ends";
    TravelTo(CityNamed("Salt Lake City"));
    if (HasFatalFailure())
        return;
    TalkUntil([&] { return first->completed; });
    ASSERT_TRUE(first->completed) << Where();
    EXPECT_TRUE(HoldsTag("USA1"));
    ASSERT_TRUE(RunUntil([] { return GameState::stage == GameState::Stage::TUTORIAL_STAGE2; }, 1800)) << Where();

    // The second part: the compass fetched from Boise, paid with the ride's coins; its thanks end the
    // tutorial.
    AcceptOffer(errand);
    if (HasFatalFailure())
        return;
    TalkUntil(OnBoard);
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    CollectCoins();
    if (HasFatalFailure())
        return;
    TravelTo(CityNamed("Boise"));
    if (HasFatalFailure())
        return;
    TalkUntil(OnBoard);
    TravelTo(CityNamed("Salt Lake City"));
    if (HasFatalFailure())
        return;
    TalkUntil([&] { return errand.completed && !Page_Tutorial::IsTutorialInProgress(); });
    ASSERT_TRUE(errand.completed) << Where();
    EXPECT_FALSE(Page_Tutorial::IsTutorialInProgress()) << Where();
    EXPECT_GE(GameState::stage, GameState::Stage::EARLY_STAGE_1);
    EXPECT_TRUE(GameState::canBubblesBeDismissed);
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();

    // Every save the play wrote loads.
    ASSERT_FALSE(saves.empty());
    for (const Save& save : saves) {
        SCOPED_TRACE("the save written at " + save.where);
        std::ofstream(SavePath()) << save.text;
        EXPECT_TRUE(GameState::LoadGameState(0));
    }
}
