/*
 * Checks what the status bar does with time: the coin label's count-up, the token regeneration and
 * its dial, the play time and the count of days. The tests write the static game state directly,
 * move the wall clock by hand and run single frames with Step. Frame length drives the coins and
 * the play time, while the tokens follow the wall clock, so a test can let hours pass between two
 * frames.
 */
#include "BarFixture.h"

#include "engine/ui/Sprite.h"

using namespace bar;

namespace {

class Clocks : public BarFixture {
protected:
    // Play is switched off after loading, so no seconds are booked unless a test asks for them.
    Clocks()
    {
        Load();
        GameState::isPlaying = false;
    }

    // The label as the count-up found it, then the balance it walks to.
    static void StartCount(int shown, int balance)
    {
        // The order matters: setting the money writes a hidden label at once, so the starting text
        // has to be put back afterwards. A timer of 0 makes the first step due in the next frame.
        GameState::SetMoney(balance);
        Page_GameState::labelMoney->SetText(std::to_string(shown));
        Page_GameState::moneyTimer = 0;
    }

    static engine::Sprite& Dial() { return *Bar().sprQuestionTimer; }

    // The tokens, the period's start and the seconds already run, with the regeneration settings.
    void StartTokens(int tokens, int cap, int period, double secondsAgo, int passed = 0)
    {
        // A negative secondsAgo puts the start of the period in the future. The recorded events
        // are cleared last, so only those of the frames that follow are counted.
        Settings().tokenRegenerateCap = cap;
        Settings().tokenRegenerateSeconds = period;
        GameState::SetNumTokens(tokens);
        GameState::tokenRegenTime = engine::WallClock::Now().AddSeconds(-secondsAgo);
        GameState::tokenRegenSecondsPassed = passed;
        events.names.clear();
    }
};

} // namespace

TEST_F(Clocks, FiveHundredCoinsCountUpInShrinkingStepsAndEndOnTheBalance)
{
    StartCount(0, 500);
    std::vector<int> shown {0};
    // From 500 away, 20 steps of 21 leave 80, 24 steps of 3 leave 8, and 8 single steps finish, 52
    // in all. The limit of 200 frames ends the loop if the label never arrives.
    for (int frame = 0; frame < 200 && MoneyText() != "500"; ++frame) {
        Step();
        if (std::stoi(MoneyText()) != shown.back())
            shown.push_back(std::stoi(MoneyText()));
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[1], 21);
    EXPECT_EQ(shown[2], 42);
    EXPECT_EQ(shown.back(), 500);
    // Steps of 21 down to a distance of 100, then of 3 down to 10, then of 1; one step a frame at most.
    for (size_t i = 1; i < shown.size(); ++i) {
        const int before = 500 - shown[i - 1];
        EXPECT_EQ(shown[i] - shown[i - 1], before > 100 ? 21 : before > 10 ? 3 : 1) << "at distance " << before;
    }
    Step(5);
    EXPECT_EQ(MoneyText(), "500");
}

// One frame of 1/60 s takes one step, whose size the distance to the balance decides.
TEST_F(Clocks, TheStepGrowsSevenfoldWithEachPowerOfTenOfTheDistance)
{
    // Each edge belongs to the smaller step: 100 still moves by 3, 101 by 21. The first edge
    // triples the step, the later ones multiply it by 7, and 7203 still holds at five million.
    const std::pair<int, int> distanceToStep[] = {{1, 1}, {10, 1}, {11, 3}, {100, 3}, {101, 21}, {1000, 21},
        {1001, 147}, {10000, 147}, {10001, 1029}, {100000, 1029}, {100001, 7203}, {5000000, 7203}};
    for (const auto& [distance, step] : distanceToStep) {
        StartCount(0, distance);
        Step();
        EXPECT_EQ(MoneyText(), std::to_string(step)) << "distance " << distance;
        StartCount(distance, 0);
        Step();
        EXPECT_EQ(MoneyText(), std::to_string(distance - step)) << "down from " << distance;
    }
}

TEST_F(Clocks, ALongFrameTakesOneStepPerFiftiethAndNeverPassesTheBalance)
{
    // Steps are 0.02 s apart, so a frame of 0.1 s holds five. Starting the timer at 0.01 keeps
    // that count away from a rounding edge. A distance of 10 moves by 1 per step, from 100 to 95.
    StartCount(100, 90);
    Page_GameState::moneyTimer = 0.01f;
    Step(1, 0.1f);
    EXPECT_EQ(MoneyText(), "95") << "five steps in one frame";
    StartCount(100, 97);
    Page_GameState::moneyTimer = 0.01f;
    Step(1, 0.1f);
    EXPECT_EQ(MoneyText(), "97") << "three steps reach the balance; the other two take none";
    Step(1, 0.1f);
    EXPECT_EQ(MoneyText(), "97");
}

// The label is written at once while the counter is hidden, and as plain digits whatever the culture.
TEST_F(Clocks, TheHiddenCoinLabelTakesTheBalanceAtOnceAsAPlainInteger)
{
    // German grouping would give 1.234.567.
    Utils::SetCulture("de-DE");
    GameState::SetMoney(1234567);
    EXPECT_EQ(MoneyText(), "1234567");
    GameState::SetMoney(-40);
    EXPECT_EQ(MoneyText(), "-40");
}

TEST_F(Clocks, TokensClosedForTwoHoursFillUpToTheCapOneEventEach)
{
    // 7200 s hold 12 periods of 600 s, but the cap lets in 5. The rest is dropped and the period
    // restarts from now.
    StartTokens(0, 5, 600, 2 * 3600);
    Step();
    EXPECT_EQ(GameState::GetNumTokens(), 5);
    EXPECT_EQ(events.Count("token_regen"), 5);
    EXPECT_FLOAT_EQ(Dial().FillAmount(), 0);
    EXPECT_EQ(GameState::tokenRegenTime, engine::WallClock::Now());
    Step();
    EXPECT_EQ(Dial().Color(), Bar().colorTokenRegenInactive);
    EXPECT_EQ(events.Count("token_regen"), 5);
}

TEST_F(Clocks, APeriodAndAHalfGivesOneTokenAndLosesTheHalf)
{
    // Of the 900 s, 600 pay for a token and 300 are dropped. Had they been kept, the next 300 s
    // would complete a period and give a third token.
    StartTokens(1, 5, 600, 900);
    Step();
    EXPECT_EQ(GameState::GetNumTokens(), 2);
    EXPECT_EQ(GameState::tokenRegenSecondsPassed, 0);
    engine::WallClock::Advance(300);
    Step();
    EXPECT_EQ(GameState::GetNumTokens(), 2);
    EXPECT_EQ(GameState::tokenRegenSecondsPassed, 300);
    EXPECT_FLOAT_EQ(Dial().FillAmount(), 0.5f);
    EXPECT_EQ(Dial().Color(), Bar().colorTokenRegenActive);
}

// Full, the period is held where it stood; spending a token lets the dial go on from there.
TEST_F(Clocks, AtTheCapTheDialHoldsAndTheNextTokenComesAfterTheRestOfThePeriod)
{
    // The 5000 s at the cap add nothing to the 250 already run. Once a token is spent, 250 + 349 =
    // 599 is one second short and the next second completes the 600.
    StartTokens(5, 5, 600, 0, 250);
    Step();
    engine::WallClock::Advance(5000);
    Step();
    EXPECT_NEAR(Dial().FillAmount(), 250.0f / 600, 1e-4);
    EXPECT_EQ(Dial().Color(), Bar().colorTokenRegenInactive);
    GameState::SetNumTokens(4);
    engine::WallClock::Advance(349);
    Step();
    EXPECT_EQ(GameState::GetNumTokens(), 4);
    EXPECT_EQ(GameState::tokenRegenSecondsPassed, 599);
    engine::WallClock::Advance(1);
    Step();
    EXPECT_EQ(GameState::GetNumTokens(), 5);
}

TEST_F(Clocks, AClockSetBackGivesNothingAndAnEmptyDialUntilItCatchesUp)
{
    // The period starts 1000 s ahead of the clock. It takes those 1000 s to reach the start and
    // 600 more to earn one token.
    StartTokens(0, 5, 600, -1000);
    Step();
    EXPECT_EQ(GameState::GetNumTokens(), 0);
    EXPECT_FLOAT_EQ(Dial().FillAmount(), 0);
    engine::WallClock::Advance(1000 + 600);
    Step();
    EXPECT_EQ(GameState::GetNumTokens(), 1);
}

// Before any game the clock holds its first date: the first frame fills up to the cap and restarts it.
TEST_F(Clocks, TheUnsetClockOfAFreshStartCreditsUpToTheCap)
{
    StartTokens(0, 3, 300, 0);
    GameState::tokenRegenTime = engine::DateTime();
    Step();
    EXPECT_EQ(GameState::GetNumTokens(), 3);
    EXPECT_EQ(events.Count("token_regen"), 3);
    EXPECT_EQ(GameState::tokenRegenTime, engine::WallClock::Now());
}

TEST_F(Clocks, APeriodOfZeroOrLessIsLoggedOnceAndNoTokenFallsDue)
{
    engine::Log::Capture log;
    StartTokens(0, 5, 0, 10000);
    Step(3);
    // A second bad value adds no further error: six frames log one.
    Settings().tokenRegenerateSeconds = -5;
    Step(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "tokenRegenerateSeconds"));
    EXPECT_EQ(GameState::GetNumTokens(), 0);
    EXPECT_FLOAT_EQ(Dial().FillAmount(), 0);
    // The label is set back to 0 after the money, or there would be no distance left to count.
    GameState::SetMoney(7);
    Page_GameState::labelMoney->SetText("0");
    Step();
    EXPECT_EQ(MoneyText(), "1") << "the rest of the step goes on";
}

TEST_F(Clocks, PlayTimeBooksAtMostOneSecondPerFrameAndOnlyWhilePlaying)
{
    Step(1, 3);
    EXPECT_EQ(GameState::secondsPlayed, 0);
    GameState::isPlaying = true;
    // A 3 s frame takes the timer from -2 to 1 and books one second, not three. The next frame
    // makes 1.25, books another and keeps 0.25.
    Page_GameState::secondTimer = -2;
    Step(1, 3);
    EXPECT_EQ(GameState::secondsPlayed, 1);
    EXPECT_FLOAT_EQ(Page_GameState::secondTimer, 1);
    Step(1, 0.25f);
    EXPECT_EQ(GameState::secondsPlayed, 2);
    EXPECT_FLOAT_EQ(Page_GameState::secondTimer, 0.25f);
    Step(60);
    EXPECT_EQ(GameState::secondsPlayed, 3);
}

TEST_F(Clocks, ADayIsCountedWhenTheSunPassesOverOneHundredAndEightyDegrees)
{
    engine::SceneObject& rig = engine::SceneObject::Create("Rig");
    rig.SetActive(false);
    CameraController::instance = &rig.AddComponent<CameraController>();
    // A day counts when the sun goes from 180 or less to more than 180. Starting beyond it, or
    // moving back across it, counts nothing.
    const std::pair<float, float> passes[] = {{179.5f, 180.5f}, {180, 181}, {180.5f, 181}, {181, 179}};
    const int counted[] = {1, 1, 0, 0};
    for (size_t i = 0; i < std::size(passes); ++i) {
        GameState::day = 0;
        CameraController::instance->solarLongitude = passes[i].first;
        Step();
        // Placing the sun at the start of a pass may itself cross 180, so the day is cleared again
        // before the pass that is measured.
        GameState::day = 0;
        CameraController::instance->solarLongitude = passes[i].second;
        Step();
        EXPECT_EQ(GameState::day, counted[i]) << passes[i].first << " to " << passes[i].second;
    }
    // A load sets the reference to the saved sun, so the sun it finds counts no day.
    GameState::solarLongitude = 200;
    // The last pass left the reference at 179. Without this refresh the jump to 200 would count as
    // a day.
    Page_GameState::RefreshFromGameState();
    CameraController::instance->solarLongitude = 200;
    GameState::day = 0;
    Step();
    EXPECT_EQ(GameState::day, 0);
}
