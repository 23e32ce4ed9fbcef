#include "PagesFixture.h"

#include "core/GameState_Reset.h"
#include "core/Page_FrontPage.h"

#include "engine/base/Log.h"

using namespace pages;

namespace {

class Page_FrontPageTest : public PagesFixture {
protected:
    Page_FrontPage& Page() { return *Page_FrontPage::instance; }

    // From the start to the shown title: three frames, the 0.5 s fade and the 0.5 s opening.
    void Show()
    {
        Load();
        Step(80);
        ASSERT_TRUE(Page().acceptInput);
    }
};

} // namespace

TEST_F(Page_FrontPageTest, FirstOpeningFadesInFromBlackFliesInAndShowsTheNoticeOnce)
{
    AppState::SetBool(AppState::Keys::musicEnabled, false);
    Load();
    Page_FrontPage& page = Page();
    EXPECT_TRUE(page.firstTime);
    EXPECT_FALSE(page.pivotSettings->ActiveSelf()) << "the very first opening hides the settings button";
    EXPECT_TRUE(Page_FrontPage::pivotBlackFade->ActiveSelf());
    EXPECT_FALSE(page.acceptInput);
    EXPECT_FALSE(page.animGDPR->ActiveSelf());

    Step(80);
    EXPECT_EQ(sounds.volumes["volumeMusic"], -80);
    EXPECT_EQ(sounds.volumes["volumeFX"], 0);
    ASSERT_EQ(camera.flights.size(), 2u);
    EXPECT_EQ(camera.flights[0].first.longitude, -80);
    EXPECT_EQ(camera.flights[0].second, 0) << "put in place at once";
    EXPECT_EQ(camera.flights[1].first.altitude, 2);
    EXPECT_EQ(camera.flights[1].second, 6);
    EXPECT_EQ(publisher.calls, std::vector<std::string> {"notifications"});
    EXPECT_FALSE(Page_FrontPage::pivotBlackFade->ActiveSelf());
    EXPECT_TRUE(page.animGDPR->ActiveSelf());
    EXPECT_TRUE(page.acceptInput);
}

TEST_F(Page_FrontPageTest, NoticeStaysHiddenOnceAccepted)
{
    AppState::SetBool(AppState::Keys::gdprAccepted, true);
    Show();
    EXPECT_FALSE(Page().animGDPR->ActiveSelf());
    Click(Page(), "ANIM/BTN_OTHER");
    EXPECT_EQ(events.Count("gdpr_accepted"), 0);
}

TEST_F(Page_FrontPageTest, FirstOpeningWaitsOnABlackScreenUntilLoadingEnds)
{
    Loader::isReady = false;
    Load();
    Step(120);
    EXPECT_TRUE(Page_FrontPage::pivotBlackFade->ActiveSelf());
    EXPECT_TRUE(camera.flights.empty());
    Loader::isReady = true;
    Step(80);
    EXPECT_TRUE(Page().acceptInput);
}

TEST_F(Page_FrontPageTest, StartAcceptsTheNoticeAndStartsANewGameWithoutASave)
{
    Show();
    Click(Page(), "ANIM/BTN_START");
    EXPECT_FALSE(Page().animGDPR->ActiveSelf());
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::gdprAccepted));
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::firstInteraction));
    EXPECT_EQ(AppState::GetInt(AppState::Keys::gameStage), 1);
    EXPECT_EQ(events.Count("gdpr_accepted"), 1);
    EXPECT_EQ(events.Count("first_interaction"), 1);
    EXPECT_EQ(events.Count("load_game"), 0) << "no save: a new game";
    EXPECT_EQ(GameState::currentCity, world.Named("Denver"));
    EXPECT_EQ(Menu::GetState(), Menu::State::Profile) << "no avatar yet";
}

TEST_F(Page_FrontPageTest, FirstInteractionIsReportedOncePerInstallation)
{
    Show();
    Page_FrontPage::StartGameFromCurrentState();
    Menu::SetState(Menu::State::FrontPage);
    Page_FrontPage::StartGameFromCurrentState();
    EXPECT_EQ(events.Count("first_interaction"), 1);
}

TEST_F(Page_FrontPageTest, AnyTapAcceptsTheNoticeButOnlyStartStarts)
{
    Show();
    Click(Page(), "ANIM/BTN_OTHER");
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::gdprAccepted));
    EXPECT_EQ(Menu::GetState(), Menu::State::FrontPage);

    Page().OnClick(); // no button being pressed
    Page().OnUiMessage("OnClick");
    EXPECT_EQ(Menu::GetState(), Menu::State::FrontPage);
}

TEST_F(Page_FrontPageTest, ATapDuringTheOpeningIsHandled)
{
    Load();
    Step(2);
    ASSERT_FALSE(Page().acceptInput);
    Click(Page(), "ANIM/BTN_START");
    EXPECT_EQ(Menu::GetState(), Menu::State::Profile);
}

TEST_F(Page_FrontPageTest, ATapWithAGameInProgressReturnsToTheArrivalChecks)
{
    Show();
    GameState::stage = GameState::Stage::TUTORIAL_STAGE1;
    Menu::SetState(Menu::State::Pause);
    Menu::SetState(Menu::State::FrontPage);
    ASSERT_TRUE(Page().gameInProgress);
    ASSERT_TRUE(Page().animGDPR->ActiveSelf());
    Click(Page(), "ANIM/BTN_START");
    EXPECT_EQ(Menu::GetState(), Menu::State::CityArrival);
    EXPECT_EQ(camera.centred, 1);
    EXPECT_FALSE(AppState::GetBool(AppState::Keys::gdprAccepted)) << "the notice is left alone";
    EXPECT_TRUE(Page().animGDPR->ActiveSelf());
    EXPECT_EQ(events.Count("load_game"), 0);
}

TEST_F(Page_FrontPageTest, ASaveOfSlotZeroContinuesAndReportsTheLoad)
{
    Show();
    GameState_Reset::ResetGameState(0);
    GameState::acquiredTags = {"USA1"};
    GameState::SaveGameState();
    GameState::Reset();
    GameState::Init();
    Page_FrontPage::StartGameFromSlot(0);
    EXPECT_EQ(events.Count("load_game"), 1);
    EXPECT_EQ(events.lastParameters.size(), 3u);
    EXPECT_EQ(Menu::GetState(), Menu::State::Profile);
}

TEST_F(Page_FrontPageTest, SlotsOutsideZeroToTwoDoNothing)
{
    Show();
    for (int slot : {-1, 3})
        Page_FrontPage::StartGameFromSlot(slot);
    EXPECT_EQ(Menu::GetState(), Menu::State::FrontPage);
    EXPECT_EQ(GameState::version, 0) << "no game set up";
}

TEST_F(Page_FrontPageTest, TheStartCityFallsBackToDenverThenToTheFirstCity)
{
    const struct {
        std::vector<std::string> cities;
        const char* expected;
    } cases[] = {
        {{"Springfield", "Denver", "Lima"}, "Lima"},
        {{"Springfield", "Denver"}, "Denver"},
        {{"Springfield"}, "Springfield"},
    };
    Show();
    Settings().startCity = "Lima";
    for (const auto& c : cases) {
        world.cities = c.cities;
        engine::Log::Capture log;
        Page_FrontPage::StartGameFromScratch(0);
        EXPECT_EQ(GameState::currentCity, world.Named(c.expected)) << c.expected;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), std::string(c.expected) == "Springfield" ? 1 : 0)
            << c.expected << ": the fallback is logged once";
        Menu::SetState(Menu::State::FrontPage);
    }
}

TEST_F(Page_FrontPageTest, TheBackKeyTogglesTheQuitConfirmationOnlyWhileInputIsAccepted)
{
    Load();
    PressKey(engine::Key::Escape);
    EXPECT_FALSE(Page().pivotConfirmQuit->ActiveSelf()) << "not while the opening runs";
    Step(80);
    for (bool expected : {true, false, true}) {
        PressKey(engine::Key::Escape);
        EXPECT_EQ(Page().pivotConfirmQuit->ActiveSelf(), expected);
    }
    Page().OnUiMessage("OnConfirmQuit");
    EXPECT_TRUE(engine::Device::QuitRequested());
}

TEST_F(Page_FrontPageTest, TheGlobeSpeedsUpToThreeDegreesAndTheSettingsPageKeepsItsPhase)
{
    Show();
    EXPECT_LT(Page().rotSpeed, 1) << "it starts slowly";
    Step(240);
    EXPECT_EQ(Page().rotSpeed, Page_FrontPage::MaxRotSpeed);
    const float before = camera.pos.longitude;
    Step();
    EXPECT_NEAR(camera.pos.longitude - before, 3 * FrameStep, 1e-4f);
    EXPECT_NEAR(camera.pos.altitude, 7 + 5 * std::sin(0.1f * (Page().zoomTimer - FrameStep) - 3.14159265f / 2), 1e-3f);
    EXPECT_EQ(camera.solarLongitude, camera.pos.longitude) << "no game: the sun lights the side in view";

    const float rotSpeed = Page().rotSpeed;
    const float zoom = Page().zoomTimer;
    Page().OnSettings();
    ASSERT_EQ(Menu::GetState(), Menu::State::Pause);
    Step(60);
    EXPECT_GT(Page().zoomTimer, zoom) << "the settings page turns it on";
    const float zoomBack = Page().zoomTimer;
    Menu::SetState(Menu::State::FrontPage);
    EXPECT_EQ(Page().rotSpeed, rotSpeed);
    EXPECT_EQ(Page().zoomTimer, zoomBack);
    Step(65);
    EXPECT_TRUE(Page().acceptInput);
    EXPECT_TRUE(Page().pivotSettings->ActiveSelf()) << "shown once the page comes back";
}

TEST_F(Page_FrontPageTest, OpeningFromTheGameTakesTheZoomPhaseFromTheAltitude)
{
    Show();
    Menu::SetState(Menu::State::CityArrival);
    camera.pos.altitude = 12;
    Menu::SetState(Menu::State::FrontPage);
    EXPECT_NEAR(Page().zoomTimer, 10 * 3.14159265f, 1e-4f);
    EXPECT_EQ(Page().rotSpeed, 0);
    EXPECT_FALSE(Page().acceptInput) << "for the first second";
    Step(65);
    EXPECT_TRUE(Page().acceptInput);
}

TEST_F(Page_FrontPageTest, LinksReportAndHandOverTheConfiguredAddress)
{
    Show();
    Settings().urlPrivacyPolicy = "https://example.org/privacy";
    Click(Page(), "ANIM/BTN_PRIVACY");
    Click(Page(), "GDPR/BTN_POLICY");
    EXPECT_EQ(engine::LinkOpener::Recorded(),
        (std::vector<std::string> {"https://example.org/privacy", "https://example.org/privacy"}));
    EXPECT_EQ(events.Count("open_privacy"), 1) << "the notice's link reports nothing";
    EXPECT_EQ(events.lastParameters, (AnalyticsService::Parameters {{"navigation_source", "Main Menu"}}));

    engine::Log::Capture log;
    Page().OnTermsOfService();
    EXPECT_EQ(engine::LinkOpener::Recorded().size(), 2u) << "no terms address: nothing opens";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(Page_FrontPageTest, TheMoreGamesDrawerTogglesAndTapsWaitWhileTheFullScreenListShows)
{
    Show();
    Page().OnMoreGames();
    EXPECT_TRUE(Page().isMoreGamesDrawerOpen);
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::moreGamesClicked));
    EXPECT_EQ(events.Count("more_games_open"), 1);
    Page().OnMoreGames();
    EXPECT_FALSE(Page().isMoreGamesDrawerOpen);
    EXPECT_EQ(publisher.calls, (std::vector<std::string> {"notifications", "drawer open", "drawer close"}));

    publisher.fullscreenList = true;
    Page().OnMoreGames();
    Page().OnSettings();
    Click(Page(), "ANIM/BTN_START");
    EXPECT_FALSE(Page().isMoreGamesDrawerOpen);
    EXPECT_EQ(Menu::GetState(), Menu::State::FrontPage);
}
