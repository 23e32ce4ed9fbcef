/*
 * Tests the logbook panel: the text of its figures, its opening and closing through the menu, and
 * its answer to the back key. One test feeds a table to the percentage formatter; the others use a
 * fixture that fills the static world lists, then loads a scene with the page. They write
 * GameState, switch the menu state, let frames pass with Step, and read labels and page state. The
 * lists and the page outlive a test, so the fixture resets them before and after.
 */
#include "BarFixture.h"

#include "progression/Page_Statistics.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/Region.h"
#include "world/RegionController.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"

using namespace bar;
using LogState = Page_Statistics::State;

namespace {

constexpr int StatisticsState = int(Menu::State::Statistics);

// The shipped logbook in a menu of its own, over a small world of three regions and three cities.
class Logbook : public BarFixture {
protected:
    Logbook()
    {
        Page_Statistics::Reset();
        RegionController::Reset();
        CityController::Reset();
        Runtime().Scenes().AddToBuild("Logbook", [](engine::Scene& scene) {
            BuildShippedPages(scene, {{"Page_Statistics", StatisticsState}});
        });
        // Two of three unlocked, which the regions label shows as "2/3".
        for (const bool unlocked : {true, false, true}) {
            auto& region = engine::SceneObject::Create("Region").AddComponent<Region>();
            region.unlocked = unlocked;
            RegionController::regions.push_back(&region);
        }
        // Two cities have visits, giving "2/3", and the rounds are 4 + 0 + 2 = 6.
        for (const int visits : {2, 0, 1}) {
            auto& city = engine::SceneObject::Create("City").AddComponent<City>();
            city.numVisits = visits;
            city.numCompletedRounds = visits * 2;
            CityController::listCities.push_back(&city);
        }
        Utils::SetCulture("en");
        // EXPECT rather than ASSERT, because ASSERT returns from its function and cannot be used
        // in a constructor.
        EXPECT_NE(Runtime().Scenes().LoadScene("Logbook"), nullptr);
        Analytics::Init(std::make_unique<pages::RecordingAnalytics>(events));
        Step();
    }
    ~Logbook() override
    {
        // The lists hold raw pointers to this test's objects, so they are emptied here, before the
        // base destructor runs.
        RegionController::Reset();
        CityController::Reset();
        Page_Statistics::Reset();
        Utils::SetCulture("");
    }

    static Page_Statistics& Page() { return *Page_Statistics::instance; }
    static std::string Text(engine::Handle<engine::Label>& label) { return label->Text(); }
};

} // namespace

// Whole hundredths, truncated, with a full stop in every culture.
TEST(LogbookShare, RightPicksHaveTwoDecimalsAndAFullStop)
{
    // The share is answered / (answered + wrong): 2 and 1 give 66.666, cut to 66.66 where rounding
    // would give 66.67. Nothing answered must not divide by zero, and 400000 * 10000 would
    // overflow a 32-bit int.
    const struct {
        int answered, wrong;
        const char* text;
    } cases[] = {{0, 0, "0.00%"}, {0, 4, "0.00%"}, {3, 1, "75.00%"}, {2, 1, "66.66%"}, {1921, 100, "95.05%"},
        {191, 9, "95.50%"}, {5, 0, "100.00%"}, {400000, 0, "100.00%"}, {300000, 100000, "75.00%"}};
    for (const auto& c : cases)
        EXPECT_EQ(Page_Statistics::RightPicksText(c.answered, c.wrong), c.text) << c.answered << " " << c.wrong;
}

// Opening works every figure out afresh; the close button goes back to the title page.
TEST_F(Logbook, OpeningShowsEveryFigureAndClosingReturnsToTheTitlePage)
{
    GameState::level = 7;
    GameState::distTravelled = 1234;
    GameState::totalQuestionsAnswered = 2;
    GameState::totalWrongAnswers = 1;
    GameState::currentStreak = 3;
    GameState::highestStreak = 9;
    GameState::totalCloudsPuffed = 12;
    // 3725 = 1 * 3600 + 2 * 60 + 5, shown as "1:02:05".
    GameState::secondsPlayed = 3725;
    Menu::SetState(Menu::State::Statistics);
    EXPECT_EQ(Page().GetState(), LogState::OPENING);
    EXPECT_EQ(events.Count("open_logbook"), 1);
    Step(60);
    ASSERT_EQ(Page().GetState(), LogState::OPEN);
    EXPECT_EQ(sounds.Count("SND_PANEL_OPEN"), 1);
    const std::pair<engine::Handle<engine::Label>*, const char*> figures[] = {
        {&Page().labelLevel, "7"}, {&Page().labelDistance, "1,234"}, {&Page().labelRegions, "2/3"},
        {&Page().labelCities, "2/3"}, {&Page().labelRounds, "6"}, {&Page().labelPercentage, "66.66%"},
        {&Page().labelStreak, "3/9"}, {&Page().labelClouds, "12"}, {&Page().labelTotalPlayTime, "1:02:05"}};
    for (const auto& [label, text] : figures)
        EXPECT_EQ(Text(*label), text);

    Page().GetNode().Find("ANIM/FRAME/BTN_RESUME")->Object().GetComponent<engine::Button>()->Click();
    // The click changes the state at once, with no frame in between.
    EXPECT_EQ(Page().GetState(), LogState::CLOSING);
    Step(40);
    EXPECT_EQ(Page().GetState(), LogState::CLOSED);
    EXPECT_EQ(Menu::GetState(), Menu::State::FrontPage);
    EXPECT_FALSE(Page().Object().ActiveSelf());

    // New values show that a second opening does not keep old text. 309 = 5 * 60 + 9: under an
    // hour the hours are dropped and the minutes padded.
    GameState::secondsPlayed = 309;
    GameState::totalQuestionsAnswered = 0;
    Menu::SetState(Menu::State::Statistics);
    Step(60);
    EXPECT_EQ(Text(Page().labelTotalPlayTime), "05:09");
    EXPECT_EQ(Text(Page().labelPercentage), "0.00%");
}

// The back key is ignored while the panel opens and closes it once when held while open.
TEST_F(Logbook, TheBackKeyClosesTheOpenPanelOnce)
{
    Menu::SetState(Menu::State::Statistics);
    // The key goes down during the opening and stays down until the page has closed. Ten frames
    // in, the panel is still opening; by frame fifty the held key has started the close, and the
    // single close sound shows it did not repeat.
    engine::Input::FeedKey(engine::Key::Escape, true);
    Step(10);
    EXPECT_EQ(Page().GetState(), LogState::OPENING);
    Step(40);
    EXPECT_EQ(Page().GetState(), LogState::CLOSING);
    Step(40);
    engine::Input::FeedKey(engine::Key::Escape, false);
    EXPECT_EQ(Menu::GetState(), Menu::State::FrontPage);
    EXPECT_EQ(sounds.Count("SND_PANEL_CLOSE"), 1);
}
