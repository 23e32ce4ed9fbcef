/*
 * Plays the postcard through the running game, from the card's arrival on the board to the
 * question page, the reward, the countdown and a saved game. Input goes in as taps on scene nodes,
 * and results are read from the static state of Page_Postcard, Page_Question and GameState. The
 * helpers have an order: ArrivalChecks brings a due card, OpenPostcard needs that card ready, and
 * AnswerWrongThenRight needs the question OpenPostcard leaves on screen. RunUntil and PlayFor run
 * the game, while WallClock::Advance jumps over the hours between two cards.
 */
#include "quiz/GuidedPlay.h"

#include "core/GameSettings.h"
#include "quiz/Page_Postcard.h"

#include "engine/base/WallClock.h"
#include "engine/ui/Label.h"

#include <string>

using game::Page_Postcard;
using Stage = Page_Postcard::Stage;

namespace {

constexpr double Hour = 3600;

// The shipped game from the save past the tutorial: the first postcard is due from the start.
class PostcardPlay : public play::GuidedPlay {
protected:
    static engine::Node& Card() { return *Page_Postcard::instance->GetNode().Find("POSTCARD"); }

    // Enters the city arrival state and plays until the board is back, since the check for a due
    // postcard is made on that way. The card is not promised: before its time the stage stays OFF,
    // so callers test the stage themselves.
    void ArrivalChecks()
    {
        Menu::SetState(Menu::State::CityArrival);
        ASSERT_TRUE(RunUntil(OnBoard, 600)) << Where();
        PlayFor(60);
    }

    void OpenPostcard()
    {
        ASSERT_EQ(Page_Postcard::stage, Stage::OPEN);
        ASSERT_TRUE(Page_Postcard::hasMail);
        TapUi(Card());
        ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Question); }, 60)) << "the postcard did not open; " << Where();
        PlayFor(60);
    }

    // One wrong answer, then the right one and continue; the reward's ceremony ends with the countdown.
    void AnswerWrongThenRight()
    {
        const auto& options = Page_Question::options;
        const int right = Page_Question::correctOptionIndex;
        // The neighbour of the right option is wrong by construction, and the remainder keeps it
        // within the four: with 3 right, (3 + 1) % 4 taps option 0.
        TapUi(*options[size_t((right + 1) % 4)]->GetNode().Parent());
        EXPECT_EQ(Page_Question::numWrongAnswers, 1);
        PlayFor(30);
        TapUi(*options[size_t(right)]->GetNode().Parent());
        ASSERT_TRUE(Page_Question::answered) << Where();
        PlayFor(30);
        const engine::Node* next = Page_Question::instance->GetNode().Find("LayoutB_1/SLIDE/QuestionAndAnswers/BTN_CONTINUE");
        ASSERT_NE(next, nullptr);
        TapUi(*next);
        // OPEN alone does not tell a ready card from a countdown; hasMail and the TIMER node do,
        // hence the two checks that follow.
        ASSERT_TRUE(RunUntil([] { return Page_Postcard::stage == Stage::OPEN; }, 900)) << "no countdown came; " << Where();
        EXPECT_FALSE(Page_Postcard::hasMail);
        EXPECT_TRUE(Card().Find("TIMER")->Object().ActiveSelf());
    }
};

TEST_F(PostcardPlay, TheDailyPostcardFromTheBoardToItsCountdownAndBack)
{
    ASSERT_TRUE(loaded);
    const game::GameSettings& settings = *game::GameSettings::Instance();
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(RunUntil(OnBoard, 900)) << Where();
    PlayFor(60);
    EXPECT_EQ(Page_Postcard::stage, Stage::OFF) << "due, but the game was loaded less than a minute ago";

    // Passes the minute after loading during which a due card is held back.
    engine::WallClock::Advance(60);
    ArrivalChecks();
    ASSERT_EQ(Page_Postcard::stage, Stage::OPEN);
    EXPECT_TRUE(Card().Find("GEM")->Object().ActiveSelf());
    EXPECT_EQ(Page_Postcard::currentQuestionReference, (Page_Postcard::QuestionReference {"Cairo", 10}));
    ASSERT_NE(Page_Postcard::texThumbnail, nullptr);

    // Read before the card is opened, so that the differences further down hold the reward and
    // nothing earlier.
    const int tokens = GameState::GetNumTokens(), coins = GameState::GetMoney(), gems = GameState::GetNumGems();
    const engine::DateTime before = engine::WallClock::Now();
    OpenPostcard();
    ASSERT_NE(Page_Question::currentQuestion, nullptr);
    EXPECT_EQ(Page_Question::currentQuestion->indexInList, 10);
    EXPECT_EQ(Page_Question::instance->labelCityName->Text(), "Cairo");
    ASSERT_EQ(settings.prizeDailyChallenge.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Page_Question::giftRewards[i].type, settings.prizeDailyChallenge[i].type) << i;
        EXPECT_EQ(Page_Question::giftRewards[i].amount_per_count, settings.prizeDailyChallenge[i].amount_per_count) << i;
    }
    // The tap has already moved the list on, before any answer is given.
    EXPECT_EQ(GameState::nextDailyChallenge, 1);
    // Counted from the tap, which lands within the frames of opening.
    EXPECT_GE(GameState::timeOfNextPostcard, before.AddSeconds(20 * Hour));
    EXPECT_LE(GameState::timeOfNextPostcard, before.AddSeconds(20 * Hour + 1));
    AnswerWrongThenRight();
    // Stacks 1 to 3: three tokens, 25 coins and a gem; the first fell with the wrong answer.
    EXPECT_TRUE(RunUntil([&] {
        return GameState::GetNumTokens() == tokens + 3 && GameState::GetMoney() == coins + 25 && GameState::GetNumGems() == gems + 1;
    }, 900)) << "tokens " << GameState::GetNumTokens() - tokens << ", coins " << GameState::GetMoney() - coins << ", gems "
             << GameState::GetNumGems() - gems;

    // Tapped too early, the countdown rattles away; it comes back with the first check after its time.
    TapUi(Card());
    EXPECT_TRUE(RunUntil([] { return Page_Postcard::stage == Stage::OFF; }, 120));
    ArrivalChecks();
    EXPECT_EQ(Page_Postcard::stage, Stage::OFF);
    engine::WallClock::Advance(20 * Hour);
    ArrivalChecks();
    ASSERT_EQ(Page_Postcard::stage, Stage::OPEN);
    EXPECT_TRUE(Page_Postcard::hasMail);
    // Entry 1 of the list, as one card has been taken.
    EXPECT_EQ(Page_Postcard::currentQuestionReference, (Page_Postcard::QuestionReference {"Delhi", 0}));

    // An open countdown turns ready by itself at its time.
    OpenPostcard();
    AnswerWrongThenRight();
    // Stops a minute short, so the time spent answering must stay below that minute; the next jump
    // of 120 seconds then lands past the due time.
    engine::WallClock::Advance(20 * Hour - 60);
    PlayFor(10);
    EXPECT_FALSE(Page_Postcard::hasMail);
    engine::WallClock::Advance(120);
    PlayFor(10);
    EXPECT_TRUE(Page_Postcard::hasMail);
    EXPECT_TRUE(Card().Find("GEM")->Object().ActiveSelf());
    EXPECT_FALSE(Card().Find("TIMER")->Object().ActiveSelf());

    // Copied into locals, because the restart and the load replace the static values they are
    // compared with.
    const int next = GameState::nextDailyChallenge;
    const engine::DateTime time = GameState::timeOfNextPostcard;
    EXPECT_EQ(next, 2);
    GameState::SaveGameState();
    Restart();
    ASSERT_TRUE(LoadSave());
    EXPECT_EQ(GameState::nextDailyChallenge, next);
    EXPECT_EQ(GameState::timeOfNextPostcard, time);
}

} // namespace
