/*
 * Shows the postcard ready, counting down and opened as a question, and then the language notice
 * in German, with a saved picture for each. The three postcard tests share BoardWithMail, which
 * starts the window, opens the board and makes the postcard due; the notice is reached by menu
 * state alone. Each test puts its state in place before frame 150, runs up to that frame, then
 * checks the page's objects and reads the picture back.
 */
#include "ShippedWindow.h"

#include "core/AppState.h"
#include "core/GameState.h"
#include "progression/Page_LanguageDisclaimer.h"
#include "quiz/Page_Postcard.h"
#include "quiz/Page_Question.h"

#include "engine/base/WallClock.h"
#include "engine/platform/Localization.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <filesystem>
#include <string>

using namespace game;

namespace {

constexpr int ShotFrame = 150;

std::filesystem::path Shot(const char* name) { return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / name; }

// Gives a node's place in screen pixels, which PostcardPixels uses directly as picture
// coordinates. It needs the main UiRoot, so it is for use after the window has started.
engine::Vec2 ScreenOf(const engine::Node& node) { return engine::UiRoot::Main()->WorldToScreen(node.Position()); }

class PostcardWindow : public ShippedWindow {
protected:
    // The board at Denver past the tutorial, loaded long ago, with the postcard due.
    void BoardWithMail(const std::filesystem::path& shot)
    {
        StartInWindow(shot, ShotFrame);
        ASSERT_TRUE(Loader::isReady);
        GameState::stage = GameState::Stage::EARLY_STAGE_1;
        OpenBoardAt("Denver");
        GameState::loadTime = engine::WallClock::Now().AddSeconds(-3600);
        GameState::timeOfNextPostcard = engine::WallClock::Now();
        Frame();
        Page_Postcard::CheckForMail();
    }

    // Goes through the page's static instance, so it too is valid only once the scenes are loaded.
    static engine::Node& Card() { return *Page_Postcard::instance->GetNode().Find("POSTCARD"); }

    // Pixels around the postcard's middle that are its cream frame or its picture, not the globe.
    static int PostcardPixels(const engine::Image& image)
    {
        const engine::Vec2 at = ScreenOf(Card());
        int card = 0;
        // Samples every third pixel each way: 61 rows of 77, or 4,697 in all, so the tests'
        // threshold of 40 is under one percent of them.
        for (int y = int(at.y) - 90; y <= int(at.y) + 90; y += 3)
            for (int x = int(at.x) - 115; x <= int(at.x) + 115; x += 3) {
                const engine::Rgba8 p = image.At(x, y);
                // The bound falls from red to blue, which lets cream through: (240, 230, 190)
                // counts, a sea blue such as (90, 140, 220) fails on red.
                card += p.r > 200 && p.g > 190 && p.b > 160;
            }
        return card;
    }
};

} // namespace

TEST_F(PostcardWindow, AReadyPostcardShowsItsPictureAndGemOnTheBoard)
{
    const auto shot = Shot("window_postcard_ready.png");
    engine::Log::Capture log;
    BoardWithMail(shot);
    while (frames < ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ASSERT_EQ(Page_Postcard::stage, Page_Postcard::Stage::OPEN);
    EXPECT_TRUE(Card().Find("GEM")->Object().ActiveInHierarchy());
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    EXPECT_GT(PostcardPixels(*image), 40) << "the postcard's frame stands in its corner";
}

TEST_F(PostcardWindow, AfterItsQuestionThePostcardCountsDown)
{
    const auto shot = Shot("window_postcard_countdown.png");
    BoardWithMail(shot);
    Frame();
    // Moves the next postcard 68,400 + 2,520 = 70,920 seconds ahead before the question is
    // reported done, so that none is due and the card has a time to count down.
    GameState::timeOfNextPostcard = engine::WallClock::Now().AddSeconds(19 * 3600 + 42 * 60);
    Page_Postcard::OnQuestionDone();
    while (frames < ShotFrame)
        Frame();
    ASSERT_EQ(Page_Postcard::stage, Page_Postcard::Stage::OPEN);
    EXPECT_FALSE(Page_Postcard::hasMail);
    const engine::Node* timer = Card().Find("TIMER/LABEL");
    ASSERT_TRUE(timer && timer->Object().ActiveInHierarchy());
    EXPECT_FALSE(timer->Object().GetComponent<engine::Label>()->Text().empty()) << "the time left";
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    EXPECT_GT(PostcardPixels(*image), 40);
}

TEST_F(PostcardWindow, ThePostcardsCardWithTheContributionButton)
{
    const auto shot = Shot("window_postcard_card.png");
    AppState::SetBool("mirovane", true);
    BoardWithMail(shot);
    // Gives the card time to reach OPEN, which the assertion requires before the click; the frames
    // left up to 150 are for the question to open.
    for (int i = 0; i < 60; ++i)
        Frame();
    ASSERT_EQ(Page_Postcard::stage, Page_Postcard::Stage::OPEN);
    Page_Postcard::instance->OnClick();
    while (frames < ShotFrame)
        Frame();
    ASSERT_TRUE(Menu::IsState(Menu::State::Question));
    ASSERT_NE(Page_Question::instance, nullptr);
    // The question names the postcard's city, not Denver, where the board stands.
    EXPECT_EQ(Page_Question::instance->labelCityName->Text(), "Cairo");
    ASSERT_TRUE(Page_Question::instance->pivotMirovane);
    EXPECT_TRUE(Page_Question::instance->pivotMirovane->ActiveInHierarchy());
    // The picture need only exist and decode here; the checks above on the page's objects carry
    // the test.
    ASSERT_TRUE(Screenshot(shot));
}

TEST_F(PostcardWindow, TheLanguageNoticeInGerman)
{
    const auto shot = Shot("window_disclaimer_de.png");
    StartInWindow(shot, ShotFrame);
    ASSERT_TRUE(Loader::isReady);
    // The language changes before the menu state does, so German is already current when the page
    // opens.
    engine::Localization::SetCurrentLanguage("de");
    AppState::SetBool(AppState::Keys::disclaimerShown, false);
    Menu::SetState(Menu::State::LanguageDisclaimer);
    while (frames < ShotFrame)
        Frame();
    ASSERT_NE(Page_LanguageDisclaimer::instance, nullptr);
    EXPECT_EQ(Page_LanguageDisclaimer::instance->state, Page_LanguageDisclaimer::State::OPEN);
    const engine::Node* title = Page_LanguageDisclaimer::instance->GetNode().Find("ANIM/FRAME/TITLE");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Object().GetComponent<engine::Label>()->Text(), "Noch in Übersetzung");
    ASSERT_TRUE(Screenshot(shot));
}
