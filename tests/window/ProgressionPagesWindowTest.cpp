/*
 * Runs the logbook, the status bar, the achievement list and the streak bar in the shipped window.
 * Each test starts the window with the frame at which its picture is taken, sets static game state
 * by hand, runs frames until that point and then checks both the live page objects and the
 * picture. The tests that need a settled board first spend one ShotFrame on it and take the
 * picture at twice that frame.
 */
#include "ShippedWindow.h"

#include "core/ShopHooks.h"
#include "progression/Achievement.h"
#include "progression/AchievementEntry.h"
#include "progression/Page_AchievementList.h"
#include "progression/Page_GameState.h"
#include "progression/Page_Statistics.h"
#include "progression/Page_Streaks.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/QuestionSpotHooks.h"

#include "engine/render/Image.h"
#include "engine/ui/Label.h"

#include <filesystem>

using namespace game;

namespace {

// Stands in for the shop and reports a daily gift as ready, which is what brings up the shop note
// on the bar. The other calls do nothing.
class GiftWaiting final : public ShopHooks {
public:
    void OpenCoinMenu() override {}
    void OpenTokenMenu() override {}
    void MakeDailyGiftReady(bool) override {}
    bool IsDailyGiftReady() override { return true; }
};

class ProgressionPagesWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 170;
    // Achievement states are static and the tests below change them, so they are reset here, even
    // after a failed assertion, to keep them from leaking into the next test.
    ~ProgressionPagesWindow() override { Achievement::Reset(); }

    // Pixels of the picture's band of rows from the top that pass the test.
    template <class Test>
    static int CountTop(const engine::Image& image, int rows, Test test)
    {
        int n = 0;
        // Image rows count from the bottom, so Height() - 1 - y turns row 0 into the top one: in a
        // picture 720 high, y = 0 reads row 719.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < image.Width(); ++x)
                n += test(x, image.At(x, image.Height() - 1 - y));
        return n;
    }

    // Light pixels in the middle third of the picture, where the panels' cards lie.
    static int LightCentre(const engine::Image& image)
    {
        const int w = image.Width();
        const int h = image.Height();
        int n = 0;
        // Both ranges are half open and cut by integer division: at 1280 by 720 this is x 426 to
        // 852 and y 240 to 479.
        for (int y = h / 3; y < 2 * h / 3; ++y)
            for (int x = w / 3; x < 2 * w / 3; ++x) {
                const engine::Rgba8 p = image.At(x, y);
                n += p.r > 200 && p.g > 200 && p.b > 200;
            }
        return n;
    }
};

} // namespace

TEST_F(ProgressionPagesWindow, TheLogbookShowsItsFiguresOverTheTitlePage)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_logbook.png";
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    GameState::level = 4;
    GameState::distTravelled = 12480;
    GameState::totalQuestionsAnswered = 37;
    GameState::totalWrongAnswers = 5;
    GameState::secondsPlayed = 4321;
    Menu::SetState(Menu::State::Statistics);
    while (frames < ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
    ASSERT_EQ(Page_Statistics::instance->GetState(), Page_Statistics::State::OPEN);
    EXPECT_EQ(Page_Statistics::instance->labelDistance->Text(), "12,480");
    // 37 right and 5 wrong make 37 / 42 = 88.095 percent. The expected text is cut to two
    // decimals, as rounding would give 88.10.
    EXPECT_EQ(Page_Statistics::instance->labelPercentage->Text(), "88.09%");

    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // The light card fills the middle of the picture.
    EXPECT_GT(LightCentre(*image), image->Width() * image->Height() / 9 / 2) << "the card covers the centre";
}

TEST_F(ProgressionPagesWindow, TheBarShowsItsButtonsWithTheirBadgesAndTheShopNote)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_status_bar_badges.png";
    engine::Log::Capture log;
    GiftWaiting shop;
    StartInWindow(shot, ShotFrame);
    Hook<ShopHooks>::Set(&shop);
    // Two achievements are left unlocked but unclaimed, which gives the "2" expected on the badge.
    Achievement::FindAchievementByCategory(Achievement::Category::VISIT_EUROPE)->state = Achievement::State::UNLOCKED;
    Achievement::FindAchievementByCategory(Achievement::Category::OH_DEAR)->state = Achievement::State::UNLOCKED;
    GameState::SetMoney(300);
    GameState::isPlaying = true;
    OpenBoardAt("Denver");
    while (frames < ShotFrame)
        Frame();
    // The hook points at a local object, so it is cleared before the first ASSERT below: a failing
    // one returns at once and would leave the hook pointing at a destroyed shop.
    Hook<ShopHooks>::Set(nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
    ASSERT_TRUE(Page_GameState::IsGameStateShown());
    EXPECT_TRUE(Page_GameState::instance->pivotShopNote->ActiveInHierarchy());
    EXPECT_TRUE(Page_GameState::instance->pivotAchievementExclamation->ActiveInHierarchy());
    EXPECT_EQ(Page_GameState::instance->labelAchievementCount->Text(), "2");

    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // The red badges sit on the buttons at the right end of the bar.
    const int right = image->Width() * 3 / 4;
    // Only the top 80 rows and the last quarter of the width count, so red elsewhere on the globe
    // or the board cannot pass for a badge.
    const int red = CountTop(*image, 80, [right](int x, engine::Rgba8 p) {
        return x > right && p.r > 180 && p.g < 90 && p.b < 90;
    });
    EXPECT_GT(red, 200) << "the shop's and the achievements' badges";
}

// The list over the board, opened from the bar, with a claim stamped on its first row.
TEST_F(ProgressionPagesWindow, TheAchievementListShowsItsRowsAndAClaim)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_achievement_list.png";
    engine::Log::Capture log;
    StartInWindow(shot, 2 * ShotFrame);
    GameState::SetMoney(300);
    GameState::isPlaying = true;
    OpenBoardAt("Denver");
    while (frames < ShotFrame)
        Frame();
    Achievement& first = Achievement::All().front();
    // Set before the list is opened, so that its first row has something to claim when it appears.
    first.state = Achievement::State::UNLOCKED;
    Menu::SetState(Menu::State::AchievementList);
    // Gives the page time to open and build its rows. It ends around frame 230, well short of the
    // shot at 340, so the claim made next can still be seen in the picture.
    for (int i = 0; i < 60; ++i)
        Frame();
    Page_AchievementList* list = Page_AchievementList::instance;
    ASSERT_NE(list, nullptr);
    // One row for each achievement; this also makes sure that front() below has an entry to
    // return.
    ASSERT_EQ(list->entries.size(), Achievement::All().size());
    list->entries.front()->OnClaim();
    while (frames < 2 * ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(first.state, Achievement::State::CLAIMED);
    // The 300 set at the start plus a reward of 500 for the claim.
    EXPECT_EQ(GameState::GetMoney(), 800);

    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    EXPECT_GT(LightCentre(*image), image->Width() * image->Height() / 9 / 3) << "the rows cover the centre";
}

// Three right first-try answers stand as three markers around the city, and the streak bar under the
// status bar counts them against the first target.
TEST_F(ProgressionPagesWindow, ThreeMarkersAndTheStreakBar)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_streaks.png";
    engine::Log::Capture log;
    StartInWindow(shot, 2 * ShotFrame);
    GameState::SetMoney(300);
    GameState::isPlaying = true;
    City* denver = CityController::FindCityByName("Denver");
    ASSERT_NE(denver, nullptr);
    OpenBoardAt(*denver);
    while (frames < ShotFrame)
        Frame();
    QuestionSpotHooks* boxes = Hook<QuestionSpotHooks>::Get();
    ASSERT_NE(boxes, nullptr);
    // Latitude and longitude steps from the city, spread to different sides so that the markers
    // stand apart.
    const float offsets[][2] = {{1.5f, -2.2f}, {-1.8f, 1.4f}, {0.9f, 2.4f}};
    for (const auto& offset : offsets) {
        // No question is really answered here, so the test raises the streak itself, before the
        // marker for it is added. After three rounds the bar reads "3 / 5".
        ++GameState::currentStreak;
        const GeoPos at(denver->geopos.lattitude + offset[0], denver->geopos.longitude + offset[1]);
        ASSERT_TRUE(boxes->AddStreakPoint(at.GetWorldPos(), denver));
        for (int i = 0; i < 20; ++i)
            Frame();
    }
    while (frames < 2 * ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(boxes->CountStreakMarkers(), 3);
    ASSERT_NE(Page_Streaks::instance, nullptr);
    EXPECT_EQ(Page_Streaks::instance->label->Text(), "3 / 5");
    EXPECT_EQ(Page_Streaks::stage, Page_Streaks::Stage::OPEN);
    ASSERT_TRUE(Screenshot(shot));
}
