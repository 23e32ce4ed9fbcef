/*
 * Takes the language disclaimer from the menu state to the place it leaves for. Two things decide
 * whether the panel opens: the current language and the stored disclaimerShown flag. When it
 * closes or is passed over, the menu goes on to the globe for a new game, or back towards the city
 * for one under way. Tests therefore set up the game and the language first, then enter and tap
 * OK.
 */
#include "quiz/PlayFixture.h"

#include "core/AppState.h"
#include "core/GameState.h"
#include "core/GameState_Reset.h"
#include "core/Menu.h"
#include "progression/Page_LanguageDisclaimer.h"

#include "engine/platform/Localization.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

#include <string>

using namespace game;
using DisclaimerState = Page_LanguageDisclaimer::State;

namespace {

// The shipped game with its save loaded; "de" is the beta language, "en" is not.
class Disclaimer : public play::PlayFixture {
protected:
    static Page_LanguageDisclaimer& Page() { return *Page_LanguageDisclaimer::instance; }

    // Clearing the flag imitates a fresh language choice; once the panel has been shown, the flag
    // keeps it from opening again.
    static void UseLanguage(const char* lan)
    {
        engine::Localization::SetCurrentLanguage(lan);
        AppState::SetBool(AppState::Keys::disclaimerShown, false);
    }

    // The page entered after the profile; true when its panel opened.
    bool Enter()
    {
        Menu::SetState(Menu::State::LanguageDisclaimer);
        // The wait also ends when the menu moves on, so a page that passes itself over does not
        // use up all 120 frames. The second test then tells the two endings apart.
        return StepUntil([] { return Page().state == DisclaimerState::OPEN || !Menu::IsState(Menu::State::LanguageDisclaimer); }, 120) &&
            Page().state == DisclaimerState::OPEN;
    }

    static engine::SceneObject& Panel(std::string_view path)
    {
        return Page().GetNode().Find(path)->Object();
    }

    void TapOK()
    {
        Panel("ANIM/FRAME/BTN_OK").GetComponent<engine::Button>()->Click();
        // After the panel has closed, one more frame lets the menu reach its next state.
        StepUntil([] { return Page().state == DisclaimerState::CLOSED; }, 120);
        Step();
    }
};

TEST_F(Disclaimer, ABetaLanguageShowsItOnceAndANewGameGoesOnToTheEntry)
{
    ASSERT_NE(Page_LanguageDisclaimer::instance, nullptr);
    GameState_Reset::ResetGameState(0);
    UseLanguage("de");
    ASSERT_TRUE(Enter());
    EXPECT_TRUE(Panel("ANIM/FRAME").ActiveInHierarchy());
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::disclaimerShown)) << "shown counts once it is open";
    EXPECT_EQ(Panel("ANIM/FRAME/TITLE").GetComponent<engine::Label>()->Text(), engine::Localization::Get("disclaimer_title"));
    // A missing text comes back as its key, so without this line the title check could pass on a
    // text that does not exist.
    EXPECT_NE(engine::Localization::Get("disclaimer_title"), "disclaimer_title");
    TapOK();
    EXPECT_TRUE(Menu::IsState(Menu::State::SpinningTheGlobe));

    EXPECT_FALSE(Enter()) << "once per language choice";
    EXPECT_TRUE(Menu::IsState(Menu::State::SpinningTheGlobe));
}

TEST_F(Disclaimer, ANonBetaLanguagePassesWithinAFrame)
{
    GameState_Reset::ResetGameState(0);
    UseLanguage("en");
    Menu::SetState(Menu::State::LanguageDisclaimer);
    Step();
    Step();
    EXPECT_TRUE(Menu::IsState(Menu::State::SpinningTheGlobe));
    // Passing over the page leaves the flag alone, so a later change to a beta language can still
    // show it.
    EXPECT_FALSE(AppState::GetBool(AppState::Keys::disclaimerShown));
    EXPECT_EQ(Page().state, DisclaimerState::CLOSED);
}

TEST_F(Disclaimer, OkIsIgnoredUntilOpenAndAGameUnderWayReturnsToTheCity)
{
    // The loaded save is kept here, unlike in the tests above, so the game counts as under way.
    ASSERT_NE(GameState::stage, GameState::Stage::NOT_STARTED);
    UseLanguage("de");
    Menu::SetState(Menu::State::LanguageDisclaimer);
    ASSERT_TRUE(StepUntil([] { return Page().state == DisclaimerState::OPENING; }, 10));
    // The handler is called directly while the panel is still opening, and the tap must be neither
    // acted on nor remembered.
    Page().OnOK();
    Step(40);
    EXPECT_EQ(Page().state, DisclaimerState::OPEN) << "the early tap did nothing";
    EXPECT_TRUE(Page().ingame);
    TapOK();
    EXPECT_FALSE(Menu::IsState(Menu::State::LanguageDisclaimer));
    EXPECT_FALSE(Menu::IsState(Menu::State::SpinningTheGlobe)) << "back to the arrival checks, not the entry";
}

// The switch stores the preference only on a change, by the settings page's rule.
TEST_F(Disclaimer, TheSwitchStoresTheContributionPreference)
{
    UseLanguage("de");
    AppState::SetBool(AppState::Keys::mirovane, true);
    ASSERT_TRUE(Enter());
    engine::Toggle& toggle = *Page().toggleMirovane;
    EXPECT_TRUE(toggle.Value()) << "the switch starts in the stored state";
    Page().OnToggleMirovane();
    // This makes the switch differ from the stored true, so the direct call below has something it
    // could wrongly store.
    toggle.SetValue(false, false);
    Page().OnToggleMirovane();
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::mirovane)) << "a call from code is ignored";
    // Back to true, so the first press turns the switch to false and the second to true again.
    toggle.SetValue(true, false);
    toggle.Click();
    EXPECT_FALSE(AppState::GetBool(AppState::Keys::mirovane)) << "a press stores the switch";
    toggle.Click();
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::mirovane));
}

} // namespace
