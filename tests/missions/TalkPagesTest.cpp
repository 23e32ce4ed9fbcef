/*
 * Plays conversations, approach offers and quiz questions frame by frame and checks what the
 * player ends up seeing. A test prepares the fixture's walker and mission, opens a page or starts
 * an approach, advances frames with Step or StepUntil, and calls the page's button handlers where
 * a player would tap. The outcome is read from the menu state, the bubble's buttons and the flags
 * on walker and mission. Much of that is static state shared between pages, so it has to be set
 * before the page opens and read after the page has finished.
 */
#include "TalkFixture.h"

#include "characters/FollowController.h"

#include "core/GameSettings.h"
#include "core/GameState.h"

#include "engine/base/Log.h"
#include "engine/base/WallClock.h"

#include <optional>

using game::Menu;
using game::Page_NPC;
using game::Page_NPCQuestion;
using State = game::CharacterController::State;

namespace {

// Converts seconds into counts for Step, so it has to match the length of the frames that Step
// advances.
constexpr int FramesPerSecond = 60;

// A null handle counts as hidden, so a row that expects false also passes for a button that does
// not exist.
bool Shown(const engine::Handle<engine::SceneObject>& button) { return button && button->ActiveSelf(); }

// The approach as the player plays it, from the tap to the first screen after the offer.
struct ApproachCase {
    const char* name;
    const char* script;
    bool taxi;
    bool following;
    // NONE is for scripts that end the approach by themselves; with YES or X the test first waits
    // until the offer asks for a confirmation.
    enum class Press { NONE, YES, X } press;
    Menu::State screen;
    bool rejected;
    State pose;
};

class ApproachOutcomeTest : public TalkFixture, public ::testing::WithParamInterface<ApproachCase> {};

// Mission type and follower are arranged before OnApproach, because the approach starts there with
// whatever it finds. The end is recognised by the menu leaving QuestApproach; screen, rejection
// and pose are compared only after that, as they belong to the finished approach.
TEST_P(ApproachOutcomeTest, EndsOnItsScreen)
{
    const ApproachCase& c = GetParam();
    if (c.taxi)
        mission->type = game::Mission::Type::TAXI_GENERATED;
    if (c.following)
        Follow(*walker);
    mission->actionsOnApproach = Cell(c.script, Response::YES_CANCEL);
    ASSERT_NE(game::Page_QuestApproach::OnApproach(*walker), nullptr);
    EXPECT_TRUE(Menu::IsState(Menu::State::QuestApproach));
    if (c.press != ApproachCase::Press::NONE) {
        ASSERT_TRUE(StepUntil([] { return Bubble().IsWaitingForConfirm(); })) << "the offer shows yes";
        if (c.press == ApproachCase::Press::YES)
            Page_NPC::instance->OnYes();
        else
            Page_NPC::instance->OnDismiss();
    }
    ASSERT_TRUE(StepUntil([] { return !Menu::IsState(Menu::State::QuestApproach); }));
    EXPECT_EQ(Menu::GetState(), c.screen);
    EXPECT_EQ(walker->rejected, c.rejected);
    EXPECT_EQ(walker->GetAnimationState(), c.pose);
}

using Press = ApproachCase::Press;
// The same press can end differently: X on a plain offer leaves the walker rejected and IDLE,
// while X on a taxi offer leaves rejected false and the walker in DISAPPEARING_FAST. The lambda
// turns each row's name into the test's suffix, so names must be unique and hold only characters
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Outcomes, ApproachOutcomeTest,
    ::testing::Values(
        ApproachCase {"accepted", "Will you help me?", false, false, Press::YES, Menu::State::CutScene, false, State::IDLE},
        ApproachCase {"acceptOnly", "<ACCEPT>", false, false, Press::NONE, Menu::State::CutScene, false, State::NONE},
        ApproachCase {"dismissed", "Will you help me?", false, false, Press::X, Menu::State::CityArrival, true, State::IDLE},
        ApproachCase {"taxiDismissed", "Will you help me?", true, false, Press::X, Menu::State::CityArrival, false,
            State::DISAPPEARING_FAST},
        ApproachCase {"failedFollower", "<FAIL>", false, true, Press::NONE, Menu::State::CityArrival, false, State::SLEEP}),
    [](const auto& param) { return std::string(param.param.name); });

// Uses the same follower and script as the failedFollower row, but looks at the mission: it must
// be failed, with an end of the cooldown that still lies ahead, and the walker must have left the
// line.
TEST_F(TalkFixture, AFailedOfferSleepsThroughTheCooldownOutOfTheLine)
{
    Follow(*walker);
    mission->actionsOnApproach = Cell("<FAIL>", Response::YES_CANCEL);
    game::Page_QuestApproach::OnApproach(*walker);
    ASSERT_TRUE(StepUntil([] { return !Menu::IsState(Menu::State::QuestApproach); }));
    EXPECT_TRUE(mission->IsFailed());
    EXPECT_GT(mission->failedUntil, engine::WallClock::Now());
    EXPECT_FALSE(walker->IsFollowing());
}

// What each text type shows once typed, and when it closes by itself (none: it stays).
struct TextCase {
    game::Page_NPC::TextType type;
    bool yes, ok, no, x, retry;
    std::optional<float> closesAfter;
};

class TextTypeTest : public TalkFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextTypeTest, ShowsItsButtonsAndClosesInTime)
{
    const TextCase& c = GetParam();
    game::GameState::canBubblesBeDismissed = true;
    // Ten minutes lie well beyond the few seconds stepped here, so the failure cannot run out
    // midway. It is set for every row, though it matters to MISSION_FAILED_UNTIL.
    mission->failedUntil = engine::WallClock::Now().AddSeconds(600);
    Page_NPC::OpenConversation(*walker, c.type, "Hello there", 0, true, true);
    ASSERT_TRUE(StepUntil([] { return !Bubble().IsTypingInProgress(); }));
    Step();
    game::SpeechBubble& bubble = Bubble();
    EXPECT_EQ(Shown(bubble.btnYes), c.yes);
    EXPECT_EQ(Shown(bubble.btnOk), c.ok);
    EXPECT_EQ(Shown(bubble.btnNo), c.no);
    EXPECT_EQ(Shown(bubble.btnX), c.x);
    EXPECT_EQ(Shown(bubble.btnRetry), c.retry);
    // Brackets the closing time. For 2.0 the page must still be open after 1.8 s, about 108
    // frames, and closed 30 frames later at 2.3 s. Rows without a time use 6, so they are checked
    // at 5.8 s and 6.3 s and must be open both times.
    const float before = c.closesAfter.value_or(6) - 0.2f;
    Step(int(before * FramesPerSecond));
    EXPECT_TRUE(Page_NPC::IsConversationActive());
    Step(FramesPerSecond / 2);
    EXPECT_EQ(Page_NPC::IsConversationActive(), !c.closesAfter.has_value());
}

using TextType = game::Page_NPC::TextType;
// The types that close by themselves show no button. TUTORIAL shows none either, yet stays open,
// so a lack of buttons does not imply a closing time.
INSTANTIATE_TEST_SUITE_P(Types, TextTypeTest,
    ::testing::Values(TextCase {TextType::MISSION, true, false, false, true, false, std::nullopt},
        TextCase {TextType::YES_RESPONSE, false, false, false, false, false, 2.0f},
        TextCase {TextType::NO_RESPONSE, false, false, false, false, false, 3.0f},
        TextCase {TextType::MISSION_SHORT_INFO, false, false, false, false, false, 3.0f},
        TextCase {TextType::MISSION_INFO, false, false, false, false, false, 4.0f},
        TextCase {TextType::WAIT_FOR_OK, false, true, false, true, false, std::nullopt},
        TextCase {TextType::DONT_WAIT_FOR_OK, false, false, false, true, false, std::nullopt},
        TextCase {TextType::MISSION_FAILED_UNTIL, false, false, false, true, true, std::nullopt},
        TextCase {TextType::TUTORIAL, false, false, false, false, false, std::nullopt}));

// Twenty frames are a third of a second, which leaves the long line unfinished when the tap comes.
// Afterwards the test waits for the typing end delay and two more frames, because int() cuts off a
// fraction of a frame.
TEST_F(TalkFixture, ATapWhileTypingShowsTheWholeText)
{
    Page_NPC::OpenConversation(*walker, TextType::NO_RESPONSE, "A rather long line that takes a while to type out", 0, false, true);
    Step(20);
    ASSERT_TRUE(Bubble().IsTypingInProgress());
    Page_NPC::instance->OnBubble();
    Step(int(game::SpeechBubble::TypingEndDelay * FramesPerSecond) + 2);
    EXPECT_FALSE(Bubble().IsTypingInProgress());
}

// Suspended and active hold at the same time: looking away hides the offer without ending it. One
// frame after the camera returns the bubble must already wait for the confirmation, which leaves
// no time to type the text again.
TEST_F(TalkFixture, AnOfferLeftByTheCameraIsSuspendedAndReopensWithItsButtons)
{
    game::GameState::canBubblesBeDismissed = true;
    Page_NPC::OpenConversation(*walker, TextType::MISSION, "Will you help me?", 0, true, true);
    ASSERT_TRUE(StepUntil([] { return Bubble().IsWaitingForConfirm(); }));
    LookAt(game::GeoPos(-40, 120));
    Step();
    EXPECT_TRUE(Page_NPC::IsConversationSuspended());
    EXPECT_TRUE(Page_NPC::IsConversationActive());
    LookAt(here->geopos);
    Step();
    EXPECT_FALSE(Page_NPC::IsConversationSuspended());
    EXPECT_TRUE(Bubble().IsWaitingForConfirm());
}

// With no mission and a city other than the player's, the partner cannot keep the conversation.
// The error count is compared with one taken after opening, and five frames are stepped so that an
// error repeated every frame would show up as more than one.
TEST_F(TalkFixture, APartnerWithoutAMissionElsewhereIsReportedOnceAndLetGo)
{
    walker->currentMission = nullptr;
    walker->current_city = there;
    Page_NPC::OpenConversation(*walker, TextType::DONT_WAIT_FOR_OK, "Hi", 0, false, true);
    const int errors = engine::Log::ErrorCount();
    Step(5);
    EXPECT_EQ(engine::Log::ErrorCount(), errors + 1);
    EXPECT_FALSE(Page_NPC::IsConversationActive());
}

TEST_F(TalkFixture, RetryWakesForExactlyTheGemsItCosts)
{
    // The chained assignment sets the price in the settings and keeps a copy. With a price of 3
    // the first retry has 2 gems and changes nothing; one more gem makes 3, the second retry
    // spends them and 0 remain. This relies on starting without gems.
    const int price = game::GameSettings::Instance()->gemsToWakeUpNPC = 3;
    mission->failedUntil = engine::WallClock::Now().AddSeconds(600);
    game::GameState::AddGems(price - 1);
    Page_NPC::OpenConversation(*walker, TextType::MISSION_FAILED_UNTIL, "Zzz", 0, true, true);
    Page_NPC::instance->OnRetry();
    EXPECT_TRUE(mission->IsFailed()) << "one gem short";
    game::GameState::AddGems(1);
    // Set by hand just before the paying retry, so the check below proves that waking also clears
    // the rejection.
    walker->rejected = true;
    Page_NPC::instance->OnRetry();
    EXPECT_FALSE(mission->IsFailed());
    EXPECT_EQ(game::GameState::GetNumGems(), 0);
    EXPECT_FALSE(walker->rejected);
    EXPECT_FALSE(Page_NPC::IsConversationActive());
}

// Who thinks aloud: Ann at Harbour (the player's city), Ben at Fort, both idle and parked.
struct ThoughtCase {
    const char* name;
    game::GeoPos camera;
    // Seconds since the last thought, handed straight to ChooseThinker, so no frames need to be
    // stepped.
    float sinceLastThought;
    bool annRejected;
    bool annBusy;
    const char* thinker;
};

class ThoughtChoiceTest : public TalkFixture, public ::testing::WithParamInterface<ThoughtCase> {};

// Ben and his mission are built here and parked at Fort by hand; Ann is the fixture's walker. A
// null result is compared as "none".
TEST_P(ThoughtChoiceTest, PicksTheNearestAllowedThinker)
{
    const ThoughtCase& c = GetParam();
    game::NPCInfo& benInfo = Character("Ben");
    game::Mission& benMission = AddMission("Lost map", &benInfo, there);
    game::NPC& ben = Walker(benInfo, there, &benMission);
    there->parkedNPCs.push_back(&ben);
    walker->animState = State::IDLE;
    ben.animState = State::IDLE;
    walker->rejected = c.annRejected;
    mission->in_progress = c.annBusy;
    const game::NPC* chosen = Page_NPC::ChooseThinker(c.camera, c.sinceLastThought);
    EXPECT_EQ(chosen ? chosen->Object().Name() : std::string("none"), c.thinker);
}

// After 2.5 s a thought is due, after 1.0 s it is not. A rejected Ann skips that wait and also
// wins although the camera at 24.5 is nearer to Ben. With her mission in progress she drops out,
// so the camera beside her gets Ben.
INSTANTIATE_TEST_SUITE_P(Choices, ThoughtChoiceTest,
    ::testing::Values(ThoughtCase {"nearHarbour", game::GeoPos(10, 21), 2.5f, false, false, "Ann"},
        ThoughtCase {"nearFort", game::GeoPos(10, 24.5f), 2.5f, false, false, "Ben"},
        ThoughtCase {"tooSoon", game::GeoPos(10, 21), 1.0f, false, false, "none"},
        ThoughtCase {"rejectedHereAtOnce", game::GeoPos(10, 24.5f), 1.0f, true, false, "Ann"},
        ThoughtCase {"inProgressNeverThinks", game::GeoPos(10, 21), 2.5f, false, true, "Ben"},
        ThoughtCase {"farAway", game::GeoPos(-40, 120), 2.5f, false, false, "none"}),
    [](const auto& param) { return std::string(param.param.name); });

// Each step adds a stronger reason and leaves the weaker ones in place, which is what proves the
// order. The reward is found on the next mission, not on this one.
TEST_F(TalkFixture, ThoughtStringsPreferSouvenirThenRewardThenTasks)
{
    EXPECT_EQ(Page_NPC::GetMissionThoughtString(*mission), "") << "no task, no reward";
    mission->type = game::Mission::Type::TAXI_GENERATED;
    EXPECT_EQ(Page_NPC::GetMissionThoughtString(*mission), "\n\n@T");
    game::Mission& next = AddMission("Next");
    mission->nextMission = &next;
    next.rewardItem = game::ItemController::itemTypes.front().get();
    EXPECT_EQ(Page_NPC::GetMissionThoughtString(*mission), "\n\n@R");
    mission->souvenir = game::WonderController::listWonderInfo.front().get();
    EXPECT_EQ(Page_NPC::GetMissionThoughtString(*mission), "\n\n@W");
}

// The question page: three answers, Paris right.
class QuestionTest : public TalkFixture {
protected:
    // A failed ASSERT returns from this helper only; the calling test carries on.
    void Ask()
    {
        Page_NPCQuestion::OpenQuestion(*walker, "Capital of France?", {"Paris", "Rome", "Oslo"});
        ASSERT_TRUE(StepUntil([] { return Page_NPCQuestion::IsWaitingForAnswer(); }));
    }
    // Steps to the neighbour of the right slot, wrapping within three: 0 gives 1 and 2 gives 0. It
    // can hit neither the right answer nor the unused fourth slot. Call it once the question is
    // open, when the index is set.
    static int WrongSlot() { return (Question().correctOptionIndex + 1) % 3; }
    void Close() { ASSERT_TRUE(StepUntil([] { return !Page_NPCQuestion::IsQuestionInProgress(); })); }
};

// Opens the question without Ask, which would run past the moments when the slots appear one after
// another.
TEST_F(QuestionTest, ThreeAnswersOpenInSlotsAndTheFourthStaysHidden)
{
    Page_NPCQuestion::OpenQuestion(*walker, "Capital of France?", {"Paris", "Rome", "Oslo"});
    ASSERT_TRUE(StepUntil([] { return Question().pivotOptions->ActiveSelf(); })) << "the slots show once the question is typed";
    EXPECT_TRUE(Question().btnOptions[0]->Object().ActiveSelf());
    EXPECT_FALSE(Question().btnOptions[1]->Object().ActiveSelf()) << "the next slot opens 0.1 s later";
    // Seven frames are about 0.117 s, just past the 0.1 s between two slots.
    Step(FramesPerSecond / 10 + 1);
    EXPECT_TRUE(Question().btnOptions[1]->Object().ActiveSelf());
    ASSERT_TRUE(StepUntil([] { return Page_NPCQuestion::IsWaitingForAnswer(); }));
    EXPECT_TRUE(Question().btnOptions[2]->Object().ActiveSelf());
    EXPECT_FALSE(Question().btnOptions[3]->Object().ActiveSelf());
    EXPECT_EQ(Question().labelOptions[size_t(Question().correctOptionIndex)]->Text(), "Paris");
}

struct AnswerCase {
    const char* name;
    enum class Tap { RIGHT, WRONG, X } tap;
    game::Page_NPCQuestion::Result result;
    bool condition;
};

class AnswerTest : public QuestionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, KeepsTheResultAndHandsBackToTheApproach)
{
    const AnswerCase& c = GetParam();
    // Starts from the opposite of the expected value, so a flag left untouched cannot pass. The X
    // row skips the check further down.
    game::ActionController::isConditionTrue = !c.condition;
    Menu::SetState(Menu::State::QuestApproach);
    Ask();
    if (c.tap == AnswerCase::Tap::X)
        Question().OnExit();
    else
        Question().OnOption(c.tap == AnswerCase::Tap::RIGHT ? Question().correctOptionIndex : WrongSlot());
    Close();
    EXPECT_EQ(Page_NPCQuestion::lastResult, c.result);
    if (c.tap != AnswerCase::Tap::X) {
        EXPECT_EQ(game::ActionController::isConditionTrue, c.condition);
    }
    EXPECT_TRUE(Menu::IsState(Menu::State::QuestApproach));
}

using Tap = AnswerCase::Tap;
using Result = game::Page_NPCQuestion::Result;
INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest,
    ::testing::Values(AnswerCase {"right", Tap::RIGHT, Result::CORRECT, true},
        AnswerCase {"wrong", Tap::WRONG, Result::INCORRECT, false}, AnswerCase {"x", Tap::X, Result::CANCELLED, false}),
    [](const auto& param) { return std::string(param.param.name); });

// Clicks the button itself instead of calling OnOption, because the protection lies in the button
// being disabled. Setting lastResult to CORRECT in between acts as a marker: a second counted
// click would put INCORRECT back.
TEST_F(QuestionTest, ASecondTapOnTheSameSlotCountsOnce)
{
    Ask();
    engine::Button& wrong = *Question().btnOptions[size_t(WrongSlot())];
    wrong.Click();
    EXPECT_EQ(Page_NPCQuestion::lastResult, Result::INCORRECT);
    Page_NPCQuestion::lastResult = Result::CORRECT;
    wrong.Click();
    EXPECT_EQ(Page_NPCQuestion::lastResult, Result::CORRECT) << "the used slot's button is disabled";
}

// Asks twice with one difference, the accepted flag. The first question has to be closed
// completely before the second opens, hence Close after OnExit.
TEST_F(QuestionTest, TheXIsOfferedOnlyWhileTheChainsStartMayBeTurnedDown)
{
    Chain({mission}).title = "Hats";
    Ask();
    EXPECT_TRUE(Shown(Question().questionBubble->btnX));
    Question().OnExit();
    Close();
    mission->accepted = true;
    Ask();
    EXPECT_FALSE(Shown(Question().questionBubble->btnX));
}

// The right answer makes the condition true, so the SAY between IF_TRUE and ENDIF opens a
// conversation; waiting for it shows that the branch ran. OnOk then lets the script reach its end,
// and the approach finishes as accepted.
TEST_F(TalkFixture, AScriptedQuestionRunsItsBranchAndReturnsToTheApproach)
{
    mission->actionsOnApproach = Cell("<ASK_QUESTION:Capital?,Paris,Rome>===<IF_TRUE>===<SAY:Ann,Right>===<ENDIF>", Response::OK);
    game::Page_QuestApproach::OnApproach(*walker);
    ASSERT_TRUE(StepUntil([] { return Page_NPCQuestion::IsWaitingForAnswer(); }));
    Question().OnOption(Question().correctOptionIndex);
    ASSERT_TRUE(StepUntil([] { return Page_NPC::IsConversationActive(); }));
    EXPECT_TRUE(Menu::IsState(Menu::State::QuestApproach));
    Page_NPC::instance->OnOk();
    ASSERT_TRUE(StepUntil([] { return !Menu::IsState(Menu::State::QuestApproach); }));
    EXPECT_TRUE(Menu::IsState(Menu::State::CutScene)) << "an answered question accepts the offer";
}

} // namespace
