/*
 * Drives the status bar page through menu states, phases and game state changes, then reads back
 * its pivots, labels, clips and static flags. The fixture loads the bar without showing it;
 * ShowOnBoard slides it in and a switch to FrontPage sends it away. Slides, star fills and banners
 * run over frames, so a test makes a change, steps some frames and only then checks the outcome.
 * Phase, show flags and the page instance are static, and the counters come from the shared
 * GameState, so the order of writes and steps within a test matters.
 */
#include "BarFixture.h"

#include "core/StatusBarHooks.h"

#include "engine/animation/Animation.h"
#include "engine/ui/ProgressBar.h"

using namespace bar;

namespace {

class StatusBar : public BarFixture {
protected:
    StatusBar() { Load(); }

    // ActiveInHierarchy also needs the parents to be on, so false can come from a switched-off
    // ancestor as well as from the piece itself.
    static bool Shown(std::string_view path) { return Object(path).ActiveInHierarchy(); }
    static engine::Animation& BarClips() { return *Page_GameState::animGameState; }
    static std::string StarText() { return Bar().labelStars->Text(); }

    // Off the board and back, so the bar slides out and in again.
    void SlideOutAndIn()
    {
        // Leaving the board starts the slide-out, and the 40 frames let it run before the bar is
        // called back.
        Menu::SetState(Menu::State::FrontPage);
        Step(40);
        ShowOnBoard();
    }
};

} // namespace

// A player past the tutorial sees the whole bar at once on the first showing.
TEST_F(StatusBar, TheFirstShowingOnTheBoardSlidesTheWholeBarIn)
{
    // The two checks keep the page's own object apart from its GameState child, which holds the
    // content that slides: the first is on while the second is still off.
    EXPECT_FALSE(Object("GameState").ActiveSelf());
    EXPECT_TRUE(Bar().Object().ActiveSelf());
    ShowOnBoard();
    EXPECT_EQ(Page_GameState::currentPhase, 4);
    EXPECT_TRUE(Page_GameState::showGemsUI);
    EXPECT_TRUE(Page_GameState::showAchievementsUI);
    for (const char* pivot : {"PIVOT_MONEY", "PIVOT_TOKENS", "PIVOT_LEVELS", "PIVOT_STARS", "PIVOT_GEMS",
             "PIVOT_INVENTORY", "PIVOT_SHOP", "PIVOT_ACHIEVEMENTS"})
        EXPECT_TRUE(Shown(std::string("GameState/ANIM/") + pivot)) << pivot;
    EXPECT_TRUE(Shown("GameState/ANIM/PIVOT_MONEY/ANIM/PLUS"));
    Menu::SetState(Menu::State::FrontPage);
    // One frame is enough for the page to react to the menu. The shown flag falls as gamestate_out
    // starts playing, not when it ends.
    Step();
    EXPECT_FALSE(Page_GameState::IsGameStateShown());
    EXPECT_TRUE(BarClips().IsPlaying("gamestate_out"));
}

// The bar's object stays on in every menu state; only its content slides.
TEST_F(StatusBar, ThePageStaysOnInEveryMenuState)
{
    // The loop begins at 1, so the state numbered 0 is not tried. The number is streamed so that a
    // failure names its state.
    for (int s = 1; s < Menu::NumStates; ++s) {
        Menu::SetState(Menu::State(s));
        Step();
        EXPECT_TRUE(Bar().Object().ActiveInHierarchy()) << s;
    }
}

// In the tutorial's state the bar waits for the end of its first part.
TEST_F(StatusBar, TheTutorialsFirstPartKeepsTheBarAwayAndItsFirstShowingStartsAtPhaseOne)
{
    // Both values are set before the menu state, so the first frame in Tutorial already finds the
    // first part under way.
    Page_Tutorial::isInProgress = true;
    GameState::stage = GameState::Stage::TUTORIAL_STAGE1;
    Menu::SetState(Menu::State::Tutorial);
    Step(10);
    EXPECT_FALSE(Page_GameState::showInfo);
    // The menu state stays at Tutorial here; the new stage alone releases the bar.
    GameState::stage = GameState::Stage::TUTORIAL_STAGE2;
    Step(60);
    EXPECT_TRUE(Page_GameState::IsGameStateShown());
    EXPECT_EQ(Page_GameState::currentPhase, 1);
    EXPECT_FALSE(Page_GameState::showInventoryUI);
    EXPECT_TRUE(Shown("GameState/ANIM/PIVOT_MONEY"));
    EXPECT_FALSE(Shown("GameState/ANIM/PIVOT_TOKENS"));
    EXPECT_FALSE(Shown("GameState/ANIM/PIVOT_INVENTORY"));
}

// Phase 3 entered while the bar is away is only recorded; the token reset of phase 2 never comes.
TEST_F(StatusBar, APhaseEnteredWhileHiddenWaitsForTheSlideInAndLowerPhasesDoNothing)
{
    ShowOnBoard();
    // The first showing went to phase 4, so the phase is put back to 1 to make the later entry
    // into 3 a rise.
    Bar().SetPhase(1);
    Menu::SetState(Menu::State::FrontPage);
    Step(40);
    Bar().EnterPhase(3);
    EXPECT_EQ(Page_GameState::currentPhase, 1);
    EXPECT_EQ(Page_GameState::pendingPhase, 3);
    // The 7 is a marker: entering phase 2 sets the tokens to tokenFromStart, so a 7 that survives
    // shows that the jump from 1 to 3 skipped that step.
    GameState::SetNumTokens(7);
    ShowOnBoard();
    EXPECT_EQ(Page_GameState::currentPhase, 3);
    EXPECT_TRUE(Shown("GameState/ANIM/PIVOT_STARS"));
    // The phase is already 3, so entering 2 must change neither the phase nor the tokens.
    Bar().EnterPhase(2);
    EXPECT_EQ(GameState::GetNumTokens(), 7);
    EXPECT_EQ(Page_GameState::currentPhase, 3);
}

TEST_F(StatusBar, EnteringPhaseTwoSetsTheStartTokensAndRestartsTheClock)
{
    ShowOnBoard();
    // Starting from none, a few and many tokens shows that the count is replaced, not added to or
    // merely topped up.
    for (const int tokens : {0, 3, 25}) {
        // Each round goes back to phase 1, or entering phase 2 would no longer be a rise after the
        // first pass.
        Bar().SetPhase(1);
        GameState::SetNumTokens(tokens);
        // Moving the regeneration time 100 seconds back means it can equal the present only if
        // phase 2 rewrites it. The exact comparison also relies on the clock standing still
        // between the two calls.
        GameState::tokenRegenTime = engine::WallClock::Now().AddSeconds(-100);
        Bar().EnterPhase(2);
        EXPECT_EQ(GameState::GetNumTokens(), Settings().tokenFromStart) << tokens;
        EXPECT_EQ(GameState::tokenRegenTime, engine::WallClock::Now()) << tokens;
        EXPECT_EQ(Page_GameState::currentPhase, 2);
    }
}

// Only SetPhase goes down, and phases 0 and 1 take the phased-in pieces back.
TEST_F(StatusBar, SetPhaseGoesDownAndHidesWhatWasPhasedIn)
{
    ShowOnBoard();
    Bar().SetPhase(0);
    EXPECT_EQ(Page_GameState::currentPhase, 0);
    EXPECT_FALSE(Page_GameState::showGemsUI);
    EXPECT_FALSE(Page_GameState::showInventoryUI);
    EXPECT_FALSE(Shown("GameState/ANIM/PIVOT_MONEY"));
    Bar().SetPhase(1);
    EXPECT_EQ(Bar().listUIsShown, std::vector<Page_GameState::UI> {Page_GameState::UI::COINS});
    EXPECT_TRUE(Shown("GameState/ANIM/PIVOT_MONEY"));
    // The flag changes with the call, while the pivot is checked after 40 frames.
    Page_GameState::ShowUI(Page_GameState::UI::GEMS, true);
    EXPECT_TRUE(Page_GameState::showGemsUI);
    Step(40);
    EXPECT_TRUE(Shown("GameState/ANIM/PIVOT_GEMS"));
}

TEST_F(StatusBar, GetUINodeGivesEachElementsFlightTarget)
{
    using UI = Page_GameState::UI;
    // Coins, stars and gems aim at a node inside their pivot, tokens and trunk at the pivot
    // itself. A null path marks an element without a target, for which GetUINode must return
    // nullptr.
    const std::pair<UI, const char*> targets[] = {{UI::COINS, "GameState/ANIM/PIVOT_MONEY/ANIM"},
        {UI::TOKENS, "GameState/ANIM/PIVOT_TOKENS"}, {UI::STARS, "GameState/ANIM/PIVOT_STARS/STAR"},
        {UI::GEMS, "GameState/ANIM/PIVOT_GEMS/ANIM"}, {UI::TRUNK, "GameState/ANIM/PIVOT_INVENTORY"},
        {UI::STREAKBAR, "GameState/ANIM/STREAKBAR"}, {UI::SHOP, nullptr}, {UI::ACHIEVEMENTS, nullptr}};
    for (const auto& [element, path] : targets)
        EXPECT_EQ(Page_GameState::GetUINode(element), path ? &Object(path).GetNode() : nullptr) << int(element);
    // The face the game state and the flights use gives the same nodes.
    EXPECT_EQ(Hook<StatusBarHooks>::Get()->GetUINode(StatusBarHooks::UIElement::COINS),
        Page_GameState::GetUINode(UI::COINS));
    // The static lookup goes through instance, so without a page each of the elements must give
    // nullptr. This stays last because it takes the page away from whatever follows.
    Page_GameState::instance = nullptr;
    for (const auto& [element, path] : targets)
        EXPECT_EQ(Page_GameState::GetUINode(element), nullptr) << int(element);
}

// Five icons at most, lit for the first five stars; the label counts on.
TEST_F(StatusBar, TheStarIconsShowTheLevelsNeedUpToFive)
{
    ShowOnBoard();
    struct Case {
        int level;
        int starsInLevel;
        int icons;
        int lit;
        const char* text;
    };
    // A level completed but not yet claimed reads full, never past its need.
    const Case cases[] = {{5, 7, 5, 5, "7 / 25"}, {1, 2, 5, 2, "2 / 5"}, {8, 0, 5, 0, "0 / 25"}, {0, 0, 0, 0, "0 / 0"},
        {1, 6, 5, 5, "5 / 5"}};
    // For level 5, 7 stars of 25 light min(7, 5) = 5 icons while the label still reads 7. For
    // level 1, which needs 5, a count of 6 is held at "5 / 5".
    for (const Case& c : cases) {
        GameState::level = c.level;
        // numTotalStars runs across levels, so the wanted stars are added to the total before this
        // level. The level has to be written first, as that total depends on it.
        GameState::numTotalStars = GameState::GetNumTotalStarsBeforeThisLevel() + c.starsInLevel;
        Page_GameState::RefreshFromGameState();
        int icons = 0;
        int lit = 0;
        for (int i = 0; i < Page_GameState::NumStarIcons; ++i) {
            const auto& icon = Object("GameState/ANIM/PIVOT_STARS/STARS/STAR" + std::to_string(i));
            icons += icon.ActiveInHierarchy();
            // An icon counts as lit only while it is visible, so an earned mark left on a hidden
            // icon does not distort the count.
            lit += icon.ActiveInHierarchy() && icon.GetNode().Find("Stars_Earned")->Object().ActiveSelf();
        }
        EXPECT_EQ(icons, c.icons) << c.text;
        EXPECT_EQ(lit, c.lit) << c.text;
        EXPECT_EQ(StarText(), c.text);
        EXPECT_EQ(Object("GameState/ANIM/PIVOT_LEVELS/SPR_XP/LEVEL/LABEL_LEVEL").GetComponent<engine::Label>()->Text(),
            std::to_string(c.level));
        // Level 0 needs 0 stars, and a plain 0 / 0 would give a NaN fraction.
        EXPECT_TRUE(std::isfinite(Bar().progressStarBar->Value())) << c.text;
    }
}

// A star flashes the icon, then the bar rises to the level's fraction and the label follows.
TEST_F(StatusBar, AnArrivingStarMovesTheBarAndThenTheLabel)
{
    ShowOnBoard();
    GameState::SetLevel(1);
    GameState::SetStars(GameState::GetNumTotalStarsBeforeThisLevel() + 1);
    Page_GameState::RefreshFromGameState();
    GameState::AddStars(1, true);
    Step();
    EXPECT_TRUE(Bar().animStar->IsPlaying("star_acquire_gold"));
    // One frame after the star, the icon is already flashing but the label still has the old
    // count; it follows within the next 60 frames.
    EXPECT_EQ(StarText(), "1 / 5");
    Step(60);
    EXPECT_EQ(StarText(), "2 / 5");
    EXPECT_NE(std::find(sounds.played.begin(), sounds.played.end(), "SND_STARBAR_UP"), sounds.played.end());
    // The bar takes longer than the label to settle: 2 of 5 stars is 0.4.
    Step(30);
    EXPECT_FLOAT_EQ(Bar().progressStarBar->Value(), 0.4f);
}

// While hidden, the star area takes the fraction at once.
TEST_F(StatusBar, AStarWhileTheBarIsAwaySetsTheBarAtOnce)
{
    GameState::SetLevel(1);
    GameState::SetStars(GameState::GetNumTotalStarsBeforeThisLevel());
    // No frame is stepped before the check, so 3 / 5 = 0.6 must be set inside AddStars itself.
    GameState::AddStars(3, false);
    EXPECT_FLOAT_EQ(Bar().progressStarBar->Value(), 0.6f);
}

TEST_F(StatusBar, ASecondBannerReplacesTheFirstAndCancelsItsTimer)
{
    Bar().ShowMessage("First", "one", true);
    Step(120);
    EXPECT_TRUE(Bar().IsMessageShown());
    Bar().ShowMessage("Second", "two", true);
    EXPECT_EQ(Bar().labelMessageTitle->Text(), "Second");
    EXPECT_EQ(Bar().labelMessageSubtitle->Text(), "two");
    // The first banner is now 120 + 180 = 300 frames old and the second 180. The second closes by
    // its frame 270, so a timer left over from the first would have fired already.
    Step(180);
    EXPECT_TRUE(Bar().IsMessageShown()) << "the first banner's close would have come by now";
    Step(90);
    EXPECT_FALSE(Bar().IsMessageShown());
    EXPECT_FALSE(Bar().pivotMessage->ActiveSelf());
}

TEST_F(StatusBar, ABannerWithoutAutoCloseStaysUntilItsCloseButton)
{
    Bar().ShowMessage("Title", "sub", false);
    // 600 frames is more than twice the 270 within which an auto-closing banner is gone.
    Step(600);
    EXPECT_TRUE(Bar().IsMessageShown());
    Object("MESSAGE/BTN_CLOSE").GetComponent<engine::Button>()->Click();
    Step(40);
    EXPECT_FALSE(Bar().IsMessageShown());
}

// Pulses need the bar on screen; the token pulse plays its sound.
TEST_F(StatusBar, CountersPulseOnlyWhenTheBarShows)
{
    GameState::AddMoney(10);
    EXPECT_FALSE(Bar().animMoney->IsPlaying("money_transfer_complete"));
    ShowOnBoard();
    GameState::AddMoney(10);
    EXPECT_TRUE(Bar().animMoney->IsPlaying("money_transfer_complete"));
    // Going to 0 first makes the step to 2 a rise, whatever count was loaded.
    GameState::SetNumTokens(0);
    GameState::SetNumTokens(2);
    EXPECT_TRUE(Bar().animCooldown->IsPlaying("token_transfer_complete"));
    EXPECT_NE(std::find(sounds.played.begin(), sounds.played.end(), "SND_TOKEN_INCREASE"), sounds.played.end());
    EXPECT_EQ(Bar().labelQuestions->Text(), "2");
    GameState::SetGems(3);
    EXPECT_EQ(Page_GameState::labelGems->Text(), "3");
}

TEST_F(StatusBar, TheAchievementNotificationPhasesInTheButtonAndShowsTheCount)
{
    ShowOnBoard();
    Page_GameState::ShowAchievementNotification(4);
    EXPECT_TRUE(Bar().pivotAchievementExclamation->ActiveInHierarchy());
    EXPECT_TRUE(Bar().pivotAchievementNote->ActiveInHierarchy());
    EXPECT_EQ(Bar().labelAchievementCount->Text(), "4");
    Page_GameState::PulseShop(true);
    EXPECT_TRUE(Bar().pivotShopExclamation->ActiveInHierarchy());
    Menu::SetState(Menu::State::FrontPage);
    // A single frame is enough, so the note goes as the slide-out begins. ActiveSelf shows that
    // the note itself was switched off, not just a parent.
    Step();
    EXPECT_FALSE(Bar().pivotAchievementNote->ActiveSelf()) << "the slide-out hides the notes";
}

// Loading the bar out of the shipped scene logs nothing.
TEST_F(StatusBar, TheShippedTreeLoadsAndSlidesWithoutAWarning)
{
    // The capture covers both slide-ins and the slide-out between them.
    engine::Log::Capture log;
    ShowOnBoard();
    SlideOutAndIn();
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
}
