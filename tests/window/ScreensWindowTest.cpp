/*
 * Walks through the game's pages in a real window and runs ScreenCheck on each once it has come to
 * rest. A test lists its screens as a name, an action that opens it and an optional condition to
 * wait for; VisitAll takes them in order and Visit opens, waits, saves the picture and collects
 * the faults under the screen's name. The first test is one continuous session in which later
 * screens build on earlier ones, while the second returns to the board before each page. Faults
 * are gathered over the whole walk and reported together, so one bad screen does not hide the
 * next.
 */
#include "ScreenCheck.h"
#include "ShippedWindow.h"

#include "core/AppState.h"
#include "progression/Page_GameState.h"
#include "progression/Page_Gift.h"
#include "progression/Page_Inventory.h"
#include "progression/Page_Statistics.h"
#include "quiz/Page_Question.h"
#include "quiz/Page_Round.h"
#include "quiz/Page_Rounds.h"
#include "quiz/Page_TravelOverview.h"
#include "quiz/QuestionSheet.h"
#include "services/Page_Shop.h"

#include "engine/base/Log.h"
#include "engine/platform/Localization.h"

#include <functional>
#include <string>
#include <vector>

using namespace game;

namespace {

struct Variant {
    const char* language;
    int width;
    int height;
};

// The screens a player reads most, each opened from the one before as a session goes, in English and in
// German (the longer words), in a landscape and a portrait window; every screen is checked and saved.
class ScreensWindow : public ShippedWindow, public testing::WithParamInterface<Variant> {
protected:
    // A shot frame far beyond what a walk here can reach, as Visit saves the pictures itself.
    static constexpr int NoShot = 1 << 30;
    // Long enough for every page's opening animation to come to rest.
    static constexpr int SettleFrames = 90;

    struct Screen {
        const char* name;
        std::function<void()> open;
        // The screen has come to rest (a count finished); the settling frames follow.
        std::function<bool()> ready = [] { return true; };
    };

    std::string Tag() const
    {
        // Goes into the file names, as in "de_720x1280", so the four variants do not overwrite
        // each other's pictures.
        const Variant& v = GetParam();
        return std::string(v.language) + "_" + std::to_string(v.width) + "x" + std::to_string(v.height);
    }

    // Opens the screen, lets it settle, saves its picture and gives what the checks found.
    std::vector<std::string> Visit(const Screen& screen)
    {
        screen.open();
        // Waits at most 900 frames, so a condition that never comes true cannot hang the test; the
        // screen is then checked as it stands.
        for (int i = 0; i < 900 && !screen.ready(); ++i)
            Frame();
        for (int i = 0; i < SettleFrames; ++i)
            Frame();
        const auto file = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / ("window_screen_" + Tag() + "_" + screen.name + ".png");
        // A picture left from an earlier run must not pass for this one if saving fails.
        std::filesystem::remove(file);
        const auto picture = backend->SaveScreenshot(file) ? Screenshot(file) : std::nullopt;
        // A missing picture is returned as a fault of this screen, so the walk goes on to the
        // next.
        if (!picture)
            return {std::string(screen.name) + ": no picture"};
        std::vector<std::string> faults = ScreenCheck::Faults(*picture);
        for (std::string& fault : faults)
            fault = std::string(screen.name) + ": " + fault;
        return faults;
    }

    // The window in the variant's shape and language, a new player's purse filled.
    void Start()
    {
        const Variant& variant = GetParam();
        // Language and window size are set before StartInWindow so that the window starts with
        // them. The assertion after it confirms that the language was taken up.
        AppState::SetString(AppState::Keys::language, variant.language);
        windowSize = {variant.width, variant.height};
        StartInWindow(std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "unused.png", NoShot);
        ASSERT_EQ(engine::Localization::CurrentLanguage(), variant.language);
        GameState::SetMoney(1200);
        GameState::SetGems(40);
    }

    // Every screen in turn, and what the checks found on all of them.
    std::vector<std::string> VisitAll(const std::vector<Screen>& screens)
    {
        std::vector<std::string> faults;
        for (const Screen& screen : screens) {
            const auto found = Visit(screen);
            faults.insert(faults.end(), found.begin(), found.end());
        }
        return faults;
    }

    static void OpenQuestion()
    {
        City* city = CityController::FindCityByName("Denver");
        ASSERT_NE(city, nullptr);
        // Both are held by reference, so the change to source below reaches the question in the
        // sheet itself, which is the one the page is given.
        QuestionSheet& sheet = QuestionSheet::LoadSheet("Denver", city, "");
        ASSERT_FALSE(sheet.listQuestions.empty());
        Question& question = sheet.listQuestions.front();
        question.source = Question::Source::CITY;
        Menu::SetState(Menu::State::Question);
        Page_Question::PrepareQuestion(question, nullptr);
    }
};

// GoogleTest allows only letters, digits and underscores in these names and needs each to be
// unique: 1280 by 720 in English becomes "en_Landscape".
std::string Name(const testing::TestParamInfo<Variant>& info)
{
    return std::string(info.param.language) + "_" + (info.param.width > info.param.height ? "Landscape" : "Portrait");
}

} // namespace

TEST_P(ScreensWindow, EveryScreenKeepsItsTextInsideItsPanelAndInSight)
{
    // Capturing starts before Start, so errors logged while the game loads count too.
    engine::Log::Capture log;
    Start();

    // The order is part of the test: trunk_closed needs the open trunk, answered the question on
    // show, and gift_open the present that gift brings up. A new screen must leave the game as the
    // next entry expects it.
    const std::vector<Screen> screens = {
        {"title", [] {}},
        {"settings", [] { Menu::SetState(Menu::State::Pause); }},
        {"profile", [] { Menu::SetState(Menu::State::Profile); }},
        {"board", [] {
             GameState::isPlaying = true;
             OpenBoardAt("Las Vegas");
         }},
        {"trunk", [] { Page_GameState::instance->OnInventory(); },
            [] { return Page_Inventory::instance->GetState() == Page_Inventory::State::OPEN; }},
        {"trunk_closed", [] { Page_Inventory::instance->OnExit(); },
            [] { return Page_Inventory::instance->GetState() == Page_Inventory::State::OFF; }},
        {"ticket", [] { Page_TravelOverview::instance->OnCityClicked(*CityController::FindCityByName("San Francisco")); }},
        {"banner", [] { Page_GameState::instance->ShowMessage("USA", "Level 1", false); }},
        {"question", [] {
             Page_GameState::instance->CloseMessage();
             OpenQuestion();
         }},
        {"answered", [] { Page_Question::instance->OnOption(Page_Question::correctOptionIndex); }},
        {"round", [] {
             // Takes away any message still standing and returns to the board, so the round panel
             // is not judged together with the question page.
             Page_GameState::instance->CloseMessage();
             Menu::SetState(Menu::State::Overview_Travel);
             GameState::currentCity = CityController::FindCityByName("Denver");
             Page_Round::OpenByUser();
         },
            [] { return Page_Round::instance->state == Page_Round::State::OPEN; }},
        {"logbook", [] { Menu::SetState(Menu::State::Statistics); }},
        {"gift", [] { Menu::SetState(Menu::State::LevelUp); },
            [] { return Page_Gift::instance->mode == Page_Gift::Mode::SHOWING_PRESENT; }},
        {"gift_open", [] { Page_Gift::instance->OnUnwrap(); },
            [] { return Page_Gift::instance->mode == Page_Gift::Mode::SHOWING_PRODUCT; }},
    };
    const std::vector<std::string> faults = VisitAll(screens);
    EXPECT_TRUE(faults.empty()) << ScreenCheck::Lines(faults);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The menu's other pages a player opens from the board, each from the board again.
TEST_P(ScreensWindow, EveryOtherPageKeepsItsTextInsideItsPanelAndInSight)
{
    engine::Log::Capture log;
    Start();
    GameState::isPlaying = true;
    OpenBoardAt("Denver");
    // Wraps an action so that the board comes up first and no page is opened from the one before.
    // The action is captured by value because the wrapper outlives this call.
    const auto fromBoard = [](std::function<void()> open) {
        return [open] {
            Menu::SetState(Menu::State::Overview_Travel);
            open();
        };
    };
    const std::vector<Screen> screens = {
        {"shop", fromBoard([] { Page_Shop::OpenMainShop(); })},
        {"achievement_list", fromBoard([] { Menu::SetState(Menu::State::AchievementList); })},
        {"city_rounds", fromBoard([] { Page_Rounds::OpenByUser(); })},
        {"rate_prompt", fromBoard([] { Menu::SetState(Menu::State::RateTheGame); })},
        {"migrate", fromBoard([] { Menu::SetState(Menu::State::Migrate); })},
    };
    const std::vector<std::string> faults = VisitAll(screens);
    EXPECT_TRUE(faults.empty()) << ScreenCheck::Lines(faults);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Two languages in two shapes, so each of the two tests runs four times.
INSTANTIATE_TEST_SUITE_P(Windows, ScreensWindow,
    testing::Values(Variant {"en", 1280, 720}, Variant {"de", 1280, 720}, Variant {"en", 720, 1280},
        Variant {"de", 720, 1280}),
    Name);
