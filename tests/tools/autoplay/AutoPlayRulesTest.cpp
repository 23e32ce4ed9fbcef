/*
 * Lets the bot run frame by frame to check when it answers question cards, leaves them and
 * confirms the round panel. The fixture puts bare pages behind the static instances; a test then
 * sets the menu state and the card's fields and lets time pass with Seconds. The bot's timer
 * spaces its actions, so most checks sit just before and just after the moment one is due.
 */
#include "BotFixture.h"

#include "quiz/Page_Question.h"
#include "quiz/Page_Round.h"

#include "core/Menu.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// The bot over bare pages on inactive objects, the menu in the state a case gives, the flag on.
class AutoPlayRulesTest : public BotFixture {
protected:
    AutoPlayRulesTest()
    {
        Menu::instance = &Bare("Menu").AddComponent<Menu>();
        Page_Question::instance = &Bare("Card").AddComponent<Page_Question>();
        Page_Round::instance = &Bare("Round").AddComponent<Page_Round>();
        GameSettings::autoPlay = true;
    }
    // The flag and the instances are static; left alone, they would switch the bot on in later
    // tests.
    ~AutoPlayRulesTest() override
    {
        GameSettings::autoPlay = false;
        Menu::instance = nullptr;
        Page_Question::Reset();
        Page_Round::Reset();
    }

    static engine::SceneObject& Bare(const char* name)
    {
        auto& object = engine::SceneObject::Create(name);
        object.SetActive(false);
        return object;
    }

    static void NewCard(int correct)
    {
        Page_Question::correctOptionIndex = correct;
        Page_Question::numWrongAnswers = 0;
        Page_Question::answered = false;
        Page_Question::exited = false;
    }

    // Game seconds in frames of 1/60 s.
    void Seconds(float seconds) { Step(int(seconds * 60 + 0.5f)); }
};

} // namespace

TEST_F(AutoPlayRulesTest, CardsGetTheirWrongTriesFirstOneEveryTwoSeconds)
{
    struct Case {
        const char* name;
        int maxWrongGuesses;
        int correct;
        int actions; // options chosen until the card is answered
        int wrong;
    };
    // With option 3 right and two wrong tries allowed, two actions miss and the third answers.
    // With option 0 right the first try hits, and the allowance goes unused.
    const Case cases[] = {
        {"no wrong try", 0, 2, 1, 0},
        {"two wrong tries, the right one first", 2, 0, 1, 0},
        {"two wrong tries", 2, 3, 3, 2},
    };
    for (const Case& c : cases) {
        Menu::SetState(Menu::State::Question);
        NewCard(c.correct);
        bot->maxWrongGuesses = c.maxWrongGuesses;
        bot->lastOptionIdx = 0;
        bot->timer = 0;
        // For three actions this is 5.9 s, or 354 frames, just short of the last action at 6 s.
        // The 0.2 s below add 12 frames and pass it.
        Seconds(2.0f * float(c.actions) - 0.1f);
        EXPECT_FALSE(Page_Question::answered) << c.name;
        Seconds(0.2f);
        EXPECT_TRUE(Page_Question::answered) << c.name;
        EXPECT_EQ(Page_Question::numWrongAnswers, c.wrong) << c.name;
        Menu::SetState(Menu::State::Off);
    }
}

TEST_F(AutoPlayRulesTest, AnAnsweredCardDelaysTheRoundPanelByThreeSeconds)
{
    Menu::SetState(Menu::State::Question);
    NewCard(0);
    Page_Question::answered = true;
    Seconds(2.1f);
    EXPECT_TRUE(Page_Question::exited);
    EXPECT_EQ(bot->lastOptionIdx, 0);
    Menu::SetState(Menu::State::RoundComplete);
    Page_Round::instance->state = Page_Round::State::OPEN;
    // The bare panel cannot close, so the press shows as the timer starting over.
    Seconds(4.8f);
    // The timer counts up from -3 once the card is left at 2 s. The 0.1 s left over and these 4.8
    // s bring it to about 1.9; the next 0.4 s pass 2, where it starts over and reads about 0.3.
    EXPECT_GT(bot->timer, 1.5f) << "2 s and the card's 3 s have not passed";
    Seconds(0.4f);
    EXPECT_LT(bot->timer, 0.5f) << "5 s after the card the panel's OK";
}

TEST_F(AutoPlayRulesTest, NothingHappensWhileTheFlagIsOff)
{
    GameSettings::autoPlay = false;
    Menu::SetState(Menu::State::Question);
    NewCard(1);
    Seconds(10);
    EXPECT_FALSE(Page_Question::answered);
    EXPECT_EQ(bot->timer, 0);
}
