/*
 * Takes the shipped start through its loading screen, title page and settings page, and checks
 * widgets, mixer levels and pixels on the way. The fixture's frame counter is the common clock:
 * scripted clicks and keys are entered for the current frame, and the waits are bounded by it.
 * Input reaches the game only through Run, which applies the script before it steps each frame, so
 * a click or key needs a Run after it. The loading test renders its pictures on demand, while the
 * settings test reads the one taken at its shot frame.
 */
#include "ShippedWindow.h"

#include "core/Loader.h"
#include "core/Menu.h"
#include "core/Page_FrontPage.h"
#include "core/Page_Pause.h"
#include "globe/CameraController.h"
#include "globe/SoundManager.h"

#include "engine/animation/Animation.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/InputScript.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/scene/Node.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"

#include <filesystem>

using namespace game;

namespace {

// The shipped start with its title page, driven by scripted input as a player would.
class FrontPagesWindow : public ShippedWindow {
protected:
    // The steps of the settings test up to its picture have to fit into this many frames.
    static constexpr int ShotFrame = 420;

    void Run(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Applied before the frame is stepped, so that input entered for this frame number is
            // seen by this very frame.
            script.Apply(frames);
            Frame();
        }
    }

    // Clicks the node's centre in the next frame and runs the frames after it.
    void ClickOn(const engine::Component& page, std::string_view path, int after = 2)
    {
        const engine::Node* node = page.GetNode().Find(path);
        // A missing node ends only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_NE(node, nullptr) << path;
        script.Click(frames, engine::UiRoot::Main()->WorldToScreen(node->Position()));
        // With a count of 0 the click would stay in the script, not yet applied.
        Run(after);
    }

    static float MixerDb(std::string_view name)
    {
        // A missing manager, mixer or parameter gives 1, which is neither of the levels the tests
        // expect (0 and -80), so it fails the check instead of passing as silent or full.
        return SoundManager::instance && SoundManager::instance->mixer
            ? SoundManager::instance->mixer->GetFloat(name).value_or(1)
            : 1;
    }
    static float MusicDb() { return MixerDb("volumeMusic"); }
    static float SoundDb() { return MixerDb("volumeFX"); }

    template <class Test>
    static int CountPixels(const engine::Image& image, Test test)
    {
        int count = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                count += test(image.At(x, y)) ? 1 : 0;
        return count;
    }

    engine::InputScript script;
};

} // namespace

// The loading screen stays in front of the title page's black cover that "Main" brings, until its own
// close; then the title fades in from black.
TEST_F(FrontPagesWindow, TheLoadingScreenShowsUntilItClosesThenTheTitleFadesInFromBlack)
{
    // The shot frame 1 << 20 (1048576) lies far beyond the 300 frames waited below, so the
    // pictures of this test come from the look helper alone.
    backend = std::make_unique<engine::SdlBackend>(std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "unused.png", 1 << 20);
    ASSERT_TRUE(backend->Open());
    ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
    // Draws the present state again without stepping a frame, saves it and reads it back, so
    // taking a picture does not move the game on. The caller checks the result before using it.
    const auto look = [&](const std::string& name) {
        const auto shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / ("window_" + name + ".png");
        const engine::Vec2 size = engine::Device::ScreenSize();
        backend->Renderer()->Render(int(size.x), int(size.y));
        EXPECT_TRUE(backend->SaveScreenshot(shot));
        return Screenshot(shot);
    };
    // Blue has to lead red by more than 30: (40, 90, 160) passes, while white and grey fail
    // however bright they are.
    const auto blue = [](engine::Rgba8 p) { return p.b > 60 && p.b > p.r + 30; };
    const auto black = [](engine::Rgba8 p) { return p.r + p.g + p.b < 10; };

    bool sawLoadedMain = false;
    while (!Loader::isReady && frames < 300) {
        Frame();
        // Lets the checks below run once, after the first frame that leaves a Menu instance
        // behind.
        if (!Menu::instance || sawLoadedMain)
            continue;
        sawLoadedMain = true;
        // The black cover must be active at this moment; otherwise blue pixels would not prove
        // that the loading screen is drawn in front of it.
        ASSERT_TRUE(Page_FrontPage::pivotBlackFade && Page_FrontPage::pivotBlackFade->ActiveInHierarchy());
        const auto image = look("loading");
        ASSERT_TRUE(image);
        EXPECT_TRUE(blue(image->At(10, 10))) << "the loading screen, not the title's black cover";
        EXPECT_TRUE(blue(image->At(image->Width() / 2, image->Height() / 4)));
        // Yellow is strong red and green with weak blue; the limit on blue keeps white pixels out
        // of the count.
        const int percent = CountPixels(*image, [](engine::Rgba8 p) { return p.r > 200 && p.g > 170 && p.b < 140; });
        EXPECT_GT(percent, 200) << "the yellow percentage";
    }
    ASSERT_TRUE(sawLoadedMain);
    // The loop also ends at frame 300, so this tells a finished load from a timeout.
    ASSERT_TRUE(Loader::isReady);
    Frame();
    const auto closed = look("loading_closed");
    ASSERT_TRUE(closed);
    EXPECT_TRUE(black(closed->At(10, 10))) << "closed, the loader leaves the title's cover";
    EXPECT_TRUE(black(closed->At(closed->Width() / 2, closed->Height() / 4)));
}

// The fade from black shows the globe; only then does the title come in, and nothing on the page shows
// during the fade only to vanish when the opening starts.
TEST_F(FrontPagesWindow, TheTitleComesInAfterTheFadeFromBlackWithoutABlink)
{
    StartInWindow(std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "unused.png", 1 << 20, true);
    Page_FrontPage& title = *Page_FrontPage::instance;
    const auto* page = Page_FrontPage::pivotAnim->Object().GetComponent<engine::Panel>();
    const auto* cover = Page_FrontPage::pivotBlackFade->GetComponent<engine::Widget>();
    const engine::Node* name = title.GetNode().Find("ANIM/TITLE");
    ASSERT_TRUE(page && cover && name);
    float alpha = page->Alpha();
    float y = name->LocalPosition().y;
    bool fading = false;
    float fadeY = 0;
    while (!title.acceptInput && frames < 240) {
        Run(1);
        const bool coverShown = Page_FrontPage::pivotBlackFade->ActiveInHierarchy();
        // The fade counts as begun at the first frame where the cover is still shown but no longer
        // opaque; the title's height is noted only then.
        if (coverShown && cover->Alpha() < 1 && !fading) {
            fading = true;
            fadeY = name->LocalPosition().y;
        }
        if (fading) {
            // Compared with the frame before, the page may hold its alpha or gain, but not lose
            // any.
            EXPECT_GE(page->Alpha(), alpha) << "frame " << frames << ": the page blinks";
            // Its drop overshoots a little and settles back; a jump is the opening starting over.
            EXPECT_LE(name->LocalPosition().y, y + 100) << "frame " << frames << ": the title jumps back up";
        }
        // Updated before the fade as well, so that its first frame is compared with the one just
        // before it.
        alpha = page->Alpha();
        y = name->LocalPosition().y;
    }
    // Without a fade the checks in the loop would never have run, and the test would pass without
    // having tested them.
    ASSERT_TRUE(fading);
    ASSERT_TRUE(title.acceptInput);
    EXPECT_GT(fadeY, name->LocalPosition().y + 300) << "the title waits above the screen during the fade";
}

TEST_F(FrontPagesWindow, TitleStartBackFromTheBoardSettingsAndTheSwitchesAfterARestart)
{
    const std::filesystem::path shot = GLOBETRAIL_SETTINGS_SCREENSHOT;
    StartInWindow(shot, ShotFrame, true);
    Page_FrontPage& title = *Page_FrontPage::instance;
    EXPECT_TRUE(Page_FrontPage::pivotBlackFade->ActiveSelf()) << "the first opening starts black";
    while (!title.acceptInput && frames < 240)
        Run(1);
    ASSERT_TRUE(title.acceptInput);
    EXPECT_FALSE(Page_FrontPage::pivotBlackFade->ActiveSelf());
    EXPECT_TRUE(title.animGDPR->ActiveSelf());
    EXPECT_TRUE(CameraController::IsLerping()) << "the camera flies in over the turning globe";

    script.KeyTap(frames, engine::Key::Escape);
    Run(2);
    EXPECT_TRUE(title.pivotConfirmQuit->ActiveSelf());
    script.KeyTap(frames, engine::Key::Escape);
    Run(2);
    EXPECT_FALSE(title.pivotConfirmQuit->ActiveSelf());

    ClickOn(title, "ANIM/BTN_START");
    EXPECT_EQ(Menu::GetState(), Menu::State::Profile) << "a new player picks an avatar first";
    // The click on the start button is enough to record the acceptance; the test presses nothing
    // else for it.
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::gdprAccepted));

    Menu::SetState(Menu::State::FrontPage); // the board's menu button
    // Gives the title page time to come back, since its settings button is clicked next.
    Run(70);
    ASSERT_TRUE(title.pivotSettings->ActiveSelf());
    ClickOn(title, "ANIM/BTN_SETTINGS", 50);
    ASSERT_EQ(Menu::GetState(), Menu::State::Pause);
    Page_Pause& settings = *Page_Pause::instance;
    ASSERT_EQ(settings.GetState(), Page_Pause::State::OPEN);
    // The level before the switch is touched, so that the -80 below can be put down to the click.
    EXPECT_EQ(MusicDb(), 0);

    ClickOn(settings, "ANIM/FRAME/MUSIC/SWITCH/HIT");
    EXPECT_FALSE(AppState::IsMusicOn());
    EXPECT_EQ(MusicDb(), -80);
    // The two frames that ClickOn runs are enough for the knob to stand at its left end.
    EXPECT_EQ(settings.pivotMusicToggle->GetNode().LocalPosition().x, -61);
    // Runs what is left up to the picture: 20 frames when the counter stands at 400. A count of
    // zero or less runs none.
    Run(ShotFrame - frames);

    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // Looks up a widget's present position in the saved picture. The two match because no frame
    // runs between the picture and these reads, so the sound switch is clicked only after them.
    const auto pixel = [&](std::string_view path) {
        const engine::Vec2 at = engine::UiRoot::Main()->WorldToScreen(settings.GetNode().Find(path)->Position());
        return image->At(int(at.x), int(at.y));
    };
    const engine::Rgba8 musicKnob = pixel("ANIM/FRAME/MUSIC/SWITCH/KNOB");
    const engine::Rgba8 soundKnob = pixel("ANIM/FRAME/SOUND/SWITCH/KNOB");
    // White sums to 765, so a sum above 700 leaves room for slight shading only.
    EXPECT_GT(musicKnob.r + musicKnob.g + musicKnob.b, 700) << "the white knob has moved left";
    EXPECT_GT(soundKnob.r + soundKnob.g + soundKnob.b, 700) << "the sound knob stays right";
    const engine::Rgba8 musicTrack = pixel("ANIM/FRAME/MUSIC/SWITCH/TRACK");
    EXPECT_GT(musicTrack.r, musicTrack.g + 80) << "a red track where the knob left it";

    ClickOn(settings, "ANIM/FRAME/SOUND/SWITCH/HIT");
    EXPECT_FALSE(AppState::IsSoundOn());
    EXPECT_EQ(SoundDb(), -80);

    // The switches outlive the app: started again, the game comes up silent.
    Restart();
    StartInWindow(std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_settings_restarted.png", ShotFrame, true);
    while (!Page_FrontPage::instance->acceptInput && frames < 240)
        Run(1);
    // No switch is clicked after the restart, so these values can come only from what was stored.
    EXPECT_FALSE(AppState::IsMusicOn());
    EXPECT_FALSE(AppState::IsSoundOn());
    // The mixer is checked besides the stored flags, because a flag read back correctly does not
    // show that the level was applied at the start.
    EXPECT_EQ(MusicDb(), -80);
    EXPECT_EQ(SoundDb(), -80);
}
