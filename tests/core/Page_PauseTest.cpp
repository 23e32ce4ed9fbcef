#include "PagesFixture.h"

#include "core/GameState_Reset.h"
#include "core/Page_Pause.h"

#include "engine/platform/FileSystem.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"

using namespace pages;
using PauseState = Page_Pause::State;

namespace {

class Page_PauseTest : public PagesFixture {
protected:
    Page_Pause& Open()
    {
        Load();
        Menu::SetState(Menu::State::Pause);
        Step(50);
        EXPECT_EQ(Page_Pause::instance->GetState(), PauseState::OPEN);
        return *Page_Pause::instance;
    }

    static engine::Toggle& ToggleAt(Page_Pause& page, std::string_view path)
    {
        return *Object(page, path).GetComponent<engine::Toggle>();
    }
};

} // namespace

TEST_F(Page_PauseTest, TheSwitchesShowAndSetEachPreference)
{
    const struct {
        bool music, sound;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    Page_Pause& page = Open();
    for (const auto& c : cases) {
        if (AppState::IsMusicOn() != c.music)
            page.OnUiMessage("OnToggleMusic");
        if (AppState::IsSoundOn() != c.sound)
            page.OnUiMessage("OnToggleSFX");
        EXPECT_EQ(sounds.volumes["volumeMusic"], c.music ? 0 : -80);
        EXPECT_EQ(sounds.volumes["volumeFX"], c.sound ? 0 : -80);
        EXPECT_EQ(page.pivotMusicToggle->GetNode().LocalPosition(), engine::Vec3(c.music ? 61 : -61, 0, 0));
        EXPECT_EQ(page.pivotSoundToggle->GetNode().LocalPosition(), engine::Vec3(c.sound ? 61 : -61, 0, 0));
        EXPECT_EQ(page.sprMusicIcon->Color().a, c.music ? 1 : 0.25f);
        EXPECT_EQ(page.sprSoundIcon->Color().a, c.sound ? 1 : 0.25f);
        EXPECT_GT(c.music ? page.sprMusicToggle->Color().g : page.sprMusicToggle->Color().r, 0.7f) << "green on, red off";
    }
    AppState::Reset();
    EXPECT_FALSE(AppState::IsMusicOn()) << "the switch is kept in the preferences";
}

TEST_F(Page_PauseTest, TogglesActOnlyOnTheirOwnPress)
{
    Page_Pause& page = Open();
    EXPECT_TRUE(page.personalizedAdsToggle->Value()) << "on while the preference is absent";
    page.OnTogglePersonalizedAds();
    page.OnToggleMirovane();
    EXPECT_FALSE(AppState::HasKey(AppState::Keys::personalizedAdsOff)) << "a call from code is ignored";

    ToggleAt(page, "ANIM/ADS").Click();
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::personalizedAdsOff));
    EXPECT_EQ(publisher.calls.back(), "ads off");
    EXPECT_EQ(events.lastParameters, (AnalyticsService::Parameters {{"on", "no"}}));

    ToggleAt(page, "ANIM/TRANSLATE").Click();
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::mirovane));
    EXPECT_EQ(events.Count("mirovane"), 1);
    page.toggleMirovane->SetValue(false, false);
    ToggleAt(page, "ANIM/TRANSLATE").Click();
    EXPECT_EQ(events.Count("mirovane"), 1) << "a press to the stored value reports nothing";
}

TEST_F(Page_PauseTest, TheBackKeyResumesOnlyOnceOpen)
{
    Load();
    Menu::SetState(Menu::State::Pause);
    PressKey(engine::Key::Escape);
    EXPECT_EQ(Page_Pause::instance->GetState(), PauseState::OPENING);
    Step(50);
    engine::Input::FeedKey(engine::Key::Escape, true);
    Step();
    EXPECT_EQ(Page_Pause::instance->GetState(), PauseState::RESUMING);
    engine::Input::FeedKey(engine::Key::Escape, false);
    Step(40);
    EXPECT_EQ(Menu::GetState(), Menu::State::FrontPage);
}

TEST_F(Page_PauseTest, BeforeAnyGameOnlyTheMenuPartsShow)
{
    Page_Pause& page = Open();
    EXPECT_FALSE(page.pivotFromGame->ActiveSelf());
    EXPECT_TRUE(page.pivotFromMenu->ActiveSelf());
    EXPECT_EQ(events.Count("open_pausemenu"), 1);
}

TEST_F(Page_PauseTest, ARestartDeletesTheSaveAndSetsUpAGameBeforeTheTitlePage)
{
    Load();
    GameState_Reset::ResetGameState(0);
    GameState::acquiredTags = {"USA1"};
    GameState::SetMoney(4321);
    GameState::SaveGameState();
    const auto file = engine::FileSystem::DataPath(GameState::ProfileFileName(0));
    ASSERT_TRUE(engine::FileSystem::Exists(file));
    Menu::SetState(Menu::State::Pause);
    Step(50);
    Page_Pause& page = *Page_Pause::instance;
    EXPECT_TRUE(page.pivotFromGame->ActiveSelf());

    page.OnUiMessage("OnRestart");
    EXPECT_TRUE(page.pivotConfirm->ActiveSelf());
    page.OnUiMessage("OnRestartConfirm");
    EXPECT_FALSE(page.pivotConfirm->ActiveSelf());
    EXPECT_EQ(page.GetState(), PauseState::RESTARTING);
    Step(40);
    EXPECT_EQ(Menu::GetState(), Menu::State::FrontPage);
    EXPECT_FALSE(engine::FileSystem::Exists(file));
    EXPECT_FALSE(GameState::saveBoxCurrent->HasKey("money"));
    EXPECT_EQ(GameState::GetMoney(), 0) << "a new game in memory";
    EXPECT_TRUE(GameState::acquiredTags.empty());
    EXPECT_EQ(events.Count("new_game"), 1);
}

TEST_F(Page_PauseTest, ButtonsWaitWhileTheFullScreenListShows)
{
    Page_Pause& page = Open();
    publisher.fullscreenList = true;
    for (const char* message : {"OnResume", "OnToggleMusic", "OnRestart", "OnMoreGames"})
        page.OnUiMessage(message);
    EXPECT_EQ(page.GetState(), PauseState::OPEN);
    EXPECT_TRUE(AppState::IsMusicOn());
    EXPECT_FALSE(page.pivotConfirm->ActiveSelf());
    publisher.fullscreenList = false;
    page.OnUiMessage("OnMoreGames");
    EXPECT_EQ(publisher.calls.back(), "more games");
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::moreGamesClicked));
}
