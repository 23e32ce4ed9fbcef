/*
 * Plays the opening tutorial through real frames and input, and checks the game state it leaves at
 * each way out: the offer of the first mission, the two script endings, the back key, the skip
 * button and a missing mission. Each test starts from a reset game without a save file, sets the
 * menu to SpinningTheGlobe and runs frames until a menu state appears. The checks then read static
 * state shared by the menu, GameState and Page_Tutorial, so frames must run before their effects
 * can be seen. The save file on disk serves as evidence too: absent while the opening plays or
 * after it is abandoned, present after the skip.
 */
#include "quiz/PlayFixture.h"

#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "core/AppState.h"
#include "core/GameState.h"
#include "core/GameState_Reset.h"
#include "core/Menu.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "progression/Page_GameState.h"
#include "progression/Page_Tutorial.h"
#include "quiz/QuestionController.h"
#include "world/City.h"
#include "world/CityController.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/InputScript.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRoot.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace game;

namespace {

bool HoldsTag(std::string_view tag)
{
    return std::find(GameState::acquiredTags.begin(), GameState::acquiredTags.end(), tag) != GameState::acquiredTags.end();
}

// A new game at the start city, entered from the title page as "start" enters it.
class Tutorial : public play::PlayFixture {
protected:
    // The old save goes first, so a file left by an earlier run cannot make Saved() true. The
    // mission is looked up after the reset, so the pointer belongs to the game under test.
    Tutorial()
    {
        std::filesystem::remove(SavePath());
        GameState_Reset::ResetGameState(0);
        first = MissionController::FindMissionByTitle(Page_Tutorial::FirstMissionTitle);
    }

    static std::filesystem::path SavePath() { return engine::FileSystem::DataPath("GameProfile1.txt"); }
    static bool Saved() { return std::filesystem::exists(SavePath()); }

    // The entry onto the globe until the guide has walked up and offers its first mission.
    void OpenUntilTheOffer()
    {
        Menu::SetState(Menu::State::SpinningTheGlobe);
        // An ASSERT here returns from this helper only, not from the test that called it. Callers
        // therefore check HasFatalFailure() before they go on. Each limit is a number of frames:
        // 600 to reach the tutorial, then up to 1200 for the offer.
        ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Tutorial); }, 600));
        ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::QuestApproach); }, 1200))
            << "the guide never offered its mission; menu " << int(Menu::GetState());
    }

    // Reads the pivot's own switch, which stays set while a hidden parent keeps the bars off the
    // screen. BarsShown() asks about the whole chain of parents instead.
    static bool BlindsDown()
    {
        const Page_Tutorial* page = Page_Tutorial::instance;
        return page && page->pivotBlinds.Get() && page->pivotBlinds->ActiveSelf();
    }
    // The bars as the player sees them: the page hidden takes them along.
    static bool BarsShown()
    {
        const Page_Tutorial* page = Page_Tutorial::instance;
        return page && page->pivotBlinds.Get() && page->pivotBlinds->ActiveInHierarchy();
    }
    static bool SkipShown()
    {
        const Page_Tutorial* page = Page_Tutorial::instance;
        return page && page->pivotSkip.Get() && page->pivotSkip->ActiveInHierarchy();
    }

    void PressBack()
    {
        // The tap is scheduled for the frame after the current one, so nothing happens until
        // frames run. Both frames are stepped here to let callers check the result straight away.
        script.KeyTap(engine::Time::frameCount + 1, engine::Key::Escape);
        Frame();
        Frame();
    }

    // Goes through the screen position and a real tap rather than a handler, so a button that is
    // covered or off screen would fail the test.
    void TapUi(const engine::Node& node) { TapAt(engine::UiRoot::Main()->WorldToScreen(node.Position())); }

    Mission* first = nullptr;
};

TEST_F(Tutorial, TheOpeningLocksTheBoardBringsTheGuideAndHandsOverToItsMission)
{
    ASSERT_TRUE(loaded);
    ASSERT_NE(first, nullptr);
    OpenUntilTheOffer();
    if (HasFatalFailure())
        return;

    // The mission is only on offer at this point, so the board must still be locked: no turning,
    // no connections, no city spots and no questions.
    EXPECT_EQ(GameState::stage, GameState::Stage::TUTORIAL_STAGE1);
    EXPECT_TRUE(Page_Tutorial::IsTutorialInProgress1());
    EXPECT_FALSE(GameState::canGlobeBeRotated);
    EXPECT_FALSE(GameState::showConnections);
    EXPECT_FALSE(GameState::showCitySpots);
    EXPECT_FALSE(GameState::canBubblesBeDismissed);
    EXPECT_FALSE(QuestionController::showQuestions);
    EXPECT_TRUE(GameState::isPlaying) << "the play timer runs from the avatar's appearance";
    EXPECT_EQ(Page_GameState::currentPhase, 1) << "the bar shows the coins only";
    EXPECT_TRUE(BlindsDown());

    NPC* guide = Page_Tutorial::npcTutorial.Get();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->Object().Name(), Page_Tutorial::GuideName);
    // The link between guide and mission is checked from both ends, since each side holds its own
    // reference to the other.
    EXPECT_EQ(guide->currentMission, first);
    EXPECT_EQ(first->npc.Get(), guide);
    EXPECT_TRUE(first->available);
    EXPECT_FALSE(guide->isWalking) << "the guide has walked up";
    const CharacterController* avatar = NPCController::player.Get();
    ASSERT_NE(avatar, nullptr);
    EXPECT_LT(engine::math::Length(guide->GetNode().Position() - avatar->GetNode().Position()), 0.6f)
        << "the guide stands beside the player";
    EXPECT_FALSE(Saved()) << "nothing is saved in the first part";
}

// The two script commands in every order: what stage, flag, preference and page each leaves.
TEST_F(Tutorial, TheTwoEndsInEveryOrder)
{
    using S = GameState::Stage;
    struct Case {
        const char* name;
        // Called in sequence within one case; the fields below hold what is expected after the
        // last call.
        std::vector<void (*)()> calls;
        S stage;
        bool inProgress;
        int gameStage;
        bool pageShown;
    };
    // Part 1 moves the stage and the preference from 1 to 2. Part 2 finishes the tutorial only
    // from there, giving EARLY_STAGE_1 and 3. Called first, part 2 leaves both at 1 and the
    // tutorial in progress but hides the page, and a later part 1 advances the stage without
    // showing the page again.
    const Case cases[] = {
        {"part 1", {&Page_Tutorial::StopTutorialPart1}, S::TUTORIAL_STAGE2, true, 2, true},
        {"part 1, part 2", {&Page_Tutorial::StopTutorialPart1, &Page_Tutorial::StopTutorialPart2}, S::EARLY_STAGE_1, false,
            3, true},
        {"part 2 first", {&Page_Tutorial::StopTutorialPart2}, S::TUTORIAL_STAGE1, true, 1, false},
        {"part 2, then part 1", {&Page_Tutorial::StopTutorialPart2, &Page_Tutorial::StopTutorialPart1}, S::TUTORIAL_STAGE2,
            true, 2, false},
    };
    OpenUntilTheOffer();
    if (HasFatalFailure())
        return;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one running game, so the state that the calls change is put back by hand
        // before each. The letterbox is raised as well, or the last check would have nothing to
        // see lowered.
        GameState::stage = S::TUTORIAL_STAGE1;
        Page_Tutorial::isInProgress = true;
        Page_Tutorial::instance->Object().SetActive(true);
        AppState::SetInt(AppState::Keys::gameStage, 1);
        GameState::canBubblesBeDismissed = false;
        Page_Tutorial::ShowLetterbox(true);
        for (auto call : c.calls)
            call();
        EXPECT_EQ(GameState::stage, c.stage);
        EXPECT_EQ(Page_Tutorial::IsTutorialInProgress(), c.inProgress);
        EXPECT_EQ(AppState::GetInt(AppState::Keys::gameStage), c.gameStage);
        EXPECT_EQ(Page_Tutorial::instance->Object().ActiveSelf(), c.pageShown);
        // Bubbles may be dismissed exactly when the tutorial is over, so the expected value is the
        // opposite of inProgress.
        EXPECT_EQ(GameState::canBubblesBeDismissed, !c.inProgress);
        if (c.stage != S::TUTORIAL_STAGE1) {
            EXPECT_TRUE(GameState::canGlobeBeRotated && GameState::showConnections) << "the first part's end frees the globe";
        }
        // The condition is never true, so this simply runs 30 frames, giving the bars time to
        // leave.
        RunUntil([] { return false; }, 30);
        EXPECT_FALSE(BarsShown()) << "either end leaves the board without the letterbox";
    }
}

// Back in the first seconds: the guide goes, the blinds lift, the title page opens and nothing is kept,
// so the next start replays the tutorial, now without its skip button.
TEST_F(Tutorial, BackDuringTheOpeningLeavesNothingAndTheNextStartReplaysIt)
{
    // OpenUntilTheOffer() would run too far here, because back has to be pressed before the
    // mission is offered.
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Tutorial); }, 600));
    ASSERT_TRUE(SkipShown()) << "the scene shows the skip button at first";
    // Waits until the guide exists and the blinds are down, so that the checks after the key press
    // show both being undone.
    ASSERT_TRUE(RunUntil([] { return Page_Tutorial::npcTutorial.Get() != nullptr && BlindsDown(); }, 120));
    PressBack();
    EXPECT_TRUE(Menu::IsState(Menu::State::FrontPage));
    EXPECT_EQ(GameState::stage, GameState::Stage::NOT_STARTED);
    EXPECT_FALSE(Page_Tutorial::IsTutorialInProgress());
    EXPECT_EQ(Page_Tutorial::npcTutorial.Get(), nullptr);
    EXPECT_FALSE(first->available);
    RunUntil([] { return false; }, 30);
    EXPECT_FALSE(BarsShown());
    EXPECT_FALSE(Saved());

    // The second start follows in the same session without Restart(), so the missing skip button
    // also shows that the first attempt is remembered while the stage begins anew.
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Tutorial); }, 600));
    EXPECT_EQ(GameState::stage, GameState::Stage::TUTORIAL_STAGE1);
    EXPECT_FALSE(SkipShown());
    EXPECT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::QuestApproach); }, 1200)) << "the opening plays again";
}

// The skip saves a game the next launch accepts: past the tutorial, with the first mission's tag.
TEST_F(Tutorial, TheSkipCompletesTheFirstMissionAndSavesAGameThatLoads)
{
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Tutorial); }, 600));
    RunUntil([] { return false; }, 60);
    ASSERT_TRUE(SkipShown());
    // The button is tapped only after 60 frames of the opening, when it must still be visible.
    TapUi(Page_Tutorial::instance->pivotSkip->GetNode());

    // The missions' top-up after the skip may raise the stage further.
    EXPECT_GE(GameState::stage, GameState::Stage::EARLY_STAGE_1);
    EXPECT_TRUE(GameState::canBubblesBeDismissed);
    EXPECT_TRUE(QuestionController::showQuestions) << "the question boxes come back";
    EXPECT_FALSE(Page_Tutorial::IsTutorialInProgress());
    EXPECT_TRUE(first->completed);
    EXPECT_TRUE(HoldsTag("USA1"));
    // Both states are accepted because the arrival checks may already have handed over to the
    // board within the frames the tap takes.
    EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival) || Menu::IsState(Menu::State::Overview_Travel))
        << "the skip goes to the arrival checks; menu " << int(Menu::GetState());
    RunUntil([] { return false; }, 30);
    EXPECT_FALSE(BarsShown());
    ASSERT_TRUE(Saved());
    // The game is restarted before loading, so the stage and tag checked below test the saved file
    // and not just what the skip left in memory.
    Restart();
    EXPECT_TRUE(GameState::LoadGameState(0)) << "the skip's save loads";
    EXPECT_GE(GameState::stage, GameState::Stage::EARLY_STAGE_1);
    EXPECT_TRUE(HoldsTag("USA1"));
}

// Without its first mission the opening cannot run: it says so and leaves as the skip does.
TEST_F(Tutorial, AMissingFirstMissionIsLoggedAndLeavesAsTheSkipDoes)
{
    // Changing the title makes a search for the first mission fail. The fixture found the mission
    // earlier, so its pointer stays usable.
    first->title = "Tutorial 1 (gone)";
    // Must exist before the menu changes, so that an error logged at any point of the opening is
    // caught.
    engine::Log::Capture log;
    Menu::SetState(Menu::State::SpinningTheGlobe);
    // Waits for the states the skip leads to, not for QuestApproach, since no offer can come
    // without the mission.
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::CityArrival) || Menu::IsState(Menu::State::Overview_Travel); }, 900))
        << "menu " << int(Menu::GetState());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Tutorial 1"));
    EXPECT_GE(GameState::stage, GameState::Stage::EARLY_STAGE_1);
    EXPECT_FALSE(Page_Tutorial::IsTutorialInProgress());
    EXPECT_EQ(Page_Tutorial::npcTutorial.Get(), nullptr) << "the guide that came for it has gone again";
}

} // namespace
