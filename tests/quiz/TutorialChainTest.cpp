#include "quiz/GuidedPlay.h"

#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/SpeechBubble.h"
#include "core/GameState.h"
#include "core/GameState_Reset.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/ProgressionPageHooks.h"
#include "missions/Act.h"
#include "missions/ActionController.h"
#include "missions/ActionSequence.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/Page_NPC.h"
#include "progression/Page_Tutorial.h"
#include "quiz/Page_Question.h"
#include "quiz/Page_Travel.h"
#include "quiz/Page_TravelOverview.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionSpot.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"

#include "engine/input/InputScript.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

using namespace game;

namespace {

// The tutorial page as far as the missions reach it: its calls recorded, its stages and board flags
// written as the page writes them, and its opening reduced to the hand-over to "Tutorial 1".
class TutorialPage final : public ProgressionPageHooks {
public:
    std::vector<std::string> calls;

    // The page's opening: the tutorial runs, the board is locked and the guide's offer starts.
    bool Open(Mission& first)
    {
        Page_Tutorial::isInProgress = true;
        GameState::stage = GameState::Stage::TUTORIAL_STAGE1;
        GameState::canGlobeBeRotated = false;
        GameState::showCitySpots = false;
        GameState::showConnections = false;
        GameState::showQuestionsOnGround = false;
        GameState::canBubblesBeDismissed = false;
        GameState::showConversations = true;
        GameState::showObjectives = true;
        return MissionController::SpawnMission(first) && first.BeginApproach();
    }

    void ShowMessage(std::string_view, std::string_view) override {}
    bool IsMessageShown() override { return false; }
    void ShutDownTutorial() override
    {
        if (Page_Tutorial::isInProgress)
            calls.push_back("shut down");
    }
    void StopTutorialPart1() override
    {
        calls.push_back("part 1 ends");
        GameState::showConnections = true;
        GameState::showCitySpots = true;
        GameState::canGlobeBeRotated = true;
        GameState::showQuestionsOnGround = true;
        if (GameState::stage == GameState::Stage::TUTORIAL_STAGE1)
            GameState::stage = GameState::Stage::TUTORIAL_STAGE2;
    }
    void StopTutorialPart2() override
    {
        calls.push_back("part 2 ends");
        if (GameState::stage != GameState::Stage::TUTORIAL_STAGE2)
            return;
        GameState::canBubblesBeDismissed = true;
        Page_Tutorial::isInProgress = false;
        GameState::stage = GameState::Stage::EARLY_STAGE_1;
    }
    void ShowTutorialLetterbox(bool show) override { calls.push_back(show ? "blinds shown" : "blinds hidden"); }
    void StartRegionTransitionToCurrentState(bool, float) override {}
};

// A new game at the start city, entered from the title page, with the tutorial page's double in place.
class TutorialChain : public play::GuidedPlay {
protected:
    TutorialChain()
    {
        std::filesystem::remove(SavePath());
        GameState_Reset::ResetGameState(0);
        Hook<ProgressionPageHooks>::Set(&page);
        first = MissionController::FindMissionByTitle("Tutorial 1");
    }
    ~TutorialChain() override { Hook<ProgressionPageHooks>::Reset(); }

    TutorialPage page;
    Mission* first = nullptr;
};

} // namespace

TEST_F(TutorialChain, TheGuideTeachesTheBoardAwardsTheTagAndEverySaveLoads)
{
    ASSERT_NE(first, nullptr);
    City& denver = *CityController::FindCityByName("Denver");
    City& saltLake = *CityController::FindCityByName("Salt Lake City");
    ASSERT_EQ(GameState::currentCity, &denver);

    // The entry of a new game goes to the tutorial, whose page hands over to the guide's offer.
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Tutorial); }, 600)) << Where();
    ASSERT_TRUE(page.Open(*first)) << Where();
    EXPECT_TRUE(Menu::IsState(Menu::State::QuestApproach));

    // The welcome and the offer to ride along; yes starts the lessons of the board.
    AcceptOffer(*first);
    if (HasFatalFailure())
        return;

    // The question box at Denver answered; the ticket to Salt Lake City bought on the board and walked.
    AnswerTheBox();
    if (HasFatalFailure())
        return;
    TalkUntil(OnBoard);
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    EXPECT_TRUE(saves.empty()) << "nothing is saved before the first part ends";
    TravelTo(saltLake);
    if (HasFatalFailure())
        return;

    // The arrival completes the ride: the tag, the first part's end, and the guide's next offer.
    TalkUntil([&] { return first->completed; });
    ASSERT_TRUE(first->completed) << Where();
    EXPECT_TRUE(HoldsTag("USA1"));
    ASSERT_TRUE(RunUntil([&] { return !page.calls.empty(); }, 1800)) << Where();
    // The board's lessons began without the letterbox.
    EXPECT_EQ(page.calls, (std::vector<std::string> {"blinds hidden", "part 1 ends"}));
    EXPECT_EQ(GameState::stage, GameState::Stage::TUTORIAL_STAGE2);
    AcceptOffer(*first->nextMission);
    if (HasFatalFailure())
        return;
    TalkUntil(OnBoard);
    PlayFor(120);

    // Every save the play wrote loads.
    ASSERT_FALSE(saves.empty());
    for (const Save& save : saves) {
        SCOPED_TRACE("the save written at " + save.where);
        std::ofstream(SavePath()) << save.text;
        EXPECT_TRUE(GameState::LoadGameState(0));
    }
}
