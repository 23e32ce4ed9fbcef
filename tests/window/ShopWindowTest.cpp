/*
 * Opens the shop's panels and the rating prompt over the Denver board, then checks page state and
 * the pixels of a saved picture. A test goes through OnBoard, requests its page, and runs on with
 * ShootAtLast to the frame at which the backend saves the picture. The picture is read back from
 * disk and Count tallies matching pixels inside a rectangle. The page must be requested early
 * enough before the shot frame for its opening movement to finish.
 */
#include "ShippedWindow.h"

#include "core/AppState.h"
#include "services/Page_RateTheGame.h"
#include "services/Page_Shop.h"

#include "engine/animation/Animation.h"
#include "engine/render/Image.h"

#include <filesystem>

using namespace game;

namespace {

class ShopWindow : public ShippedWindow {
protected:
    // Also bounds the start: loading may use half of these frames and the board takes 60 more, so
    // with 200 at least 40 are left for a page to open.
    int shotFrame = 200;

    void OnBoard(const std::filesystem::path& shot)
    {
        // The start must come first, since the money, the board and the camera set below belong to
        // the loaded game.
        StartInWindow(shot, shotFrame);
        GameState::SetMoney(300);
        GameState::isPlaying = true;
        OpenBoardAt("Denver");
        for (int i = 0; i < 60; ++i)
            Frame();
    }

    void ShootAtLast()
    {
        // Counts from the start of the window, not from this call, so frames spent loading shorten
        // the wait here.
        while (frames < shotFrame)
            Frame();
    }

    // Pixels of the picture's rectangle (fractions of its size, from the bottom left) that pass the test.
    template <class Test>
    static int Count(const engine::Image& image, float x0, float y0, float x1, float y1, Test test)
    {
        // Bounds are cut down to whole pixels and the upper ones are left out. At 1280 by 720, 0.3
        // to 0.7 across and 0.03 to 0.14 up gives columns 384 to 895 and rows 21 to 99.
        int n = 0;
        for (int y = int(y0 * float(image.Height())); y < int(y1 * float(image.Height())); ++y)
            for (int x = int(x0 * float(image.Width())); x < int(x1 * float(image.Width())); ++x)
                n += test(image.At(x, y));
        return n;
    }

    static bool Light(engine::Rgba8 p) { return p.r > 220 && p.g > 220 && p.b > 220; }

    static std::filesystem::path Shot(const char* name) { return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / name; }
};

} // namespace

TEST_F(ShopWindow, TheMiniCoinBarSlidesUpAtTheBottomOfTheBoard)
{
    const auto shot = Shot("window_shop_mini.png");
    // Capturing starts before the window opens, so errors logged while loading fail the test too.
    engine::Log::Capture log;
    OnBoard(shot);
    Page_Shop::OpenCoinMenu(true);
    ShootAtLast();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ASSERT_EQ(Page_Shop::instance->state, Page_Shop::State::OPEN);
    ASSERT_TRUE(Page_Shop::instance->mini);
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // The light bar spans the bottom middle of the picture, the globe above it.
    EXPECT_GT(Count(*image, 0.3f, 0.03f, 0.7f, 0.14f, Light), image->Width() * image->Height() / 100);
    // The same limit of 9216 pixels at 1280 by 720 now works as a ceiling: light pixels must stay
    // under about a twelfth of this larger area.
    EXPECT_LT(Count(*image, 0.3f, 0.2f, 0.7f, 0.5f, Light), image->Width() * image->Height() / 100);
}

TEST_F(ShopWindow, TheMediumPanelOffersItsTokenVideoAfterFourVideos)
{
    const auto shot = Shot("window_shop_medium.png");
    engine::Log::Capture log;
    OnBoard(shot);
    // Taking the interval from the page keeps the test on the threshold if that number changes.
    GameState::videosWatchedSinceLastNag = Page_Shop::GetNagInterval();
    Page_Shop::OpenTokenMenu(true);
    ShootAtLast();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ASSERT_EQ(Page_Shop::instance->size, Page_Shop::Size::MEDI);
    ASSERT_EQ(Page_Shop::instance->state, Page_Shop::State::OPEN);
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    EXPECT_GT(Count(*image, 0.3f, 0.4f, 0.7f, 0.6f, Light), image->Width() * image->Height() / 40) << "the card";
}

TEST_F(ShopWindow, TheFullShopShowsItsOffersAndTheReadyPresentJumps)
{
    const auto shot = Shot("window_shop_full.png");
    engine::Log::Capture log;
    // Must be set before OnBoard, which hands it to the backend; a later change would move the
    // wait in ShootAtLast but not the saved picture.
    shotFrame = 300;
    OnBoard(shot);
    Page_Shop::MakeDailyGiftReady(true);
    // Open 0.75 s after the request, the first hop a second later and 0.75 s long: the shot falls in it.
    while (frames < shotFrame - 127)
        Frame();
    // The request falls 127 frames before the shot, at frame 173 of 300; asking earlier or later
    // would move the hop away from the picture.
    Page_Shop::OpenMainShop();
    ShootAtLast();
    EXPECT_TRUE(Page_Shop::instance->animDailyGift->IsPlaying("levelup_present_idle_noloop"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(Page_Shop::IsMainMenuOpen());
    EXPECT_TRUE(Page_Shop::instance->pivotDailyGiftExclamation->ActiveInHierarchy());
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // The present is red and sits on the tile at the right.
    const int red = Count(*image, 0.6f, 0.4f, 0.9f, 0.9f, [](engine::Rgba8 p) { return p.r > 150 && p.g < 90 && p.b < 90; });
    EXPECT_GT(red, 400) << "the present";
    EXPECT_GT(Count(*image, 0.15f, 0.2f, 0.5f, 0.8f, Light), image->Width() * image->Height() / 40) << "the list";
}

TEST_F(ShopWindow, TheRatePromptAsksOverTheBoard)
{
    const auto shot = Shot("window_rate_prompt.png");
    engine::Log::Capture log;
    OnBoard(shot);
    AppState::SetInt(AppState::Keys::sessions, 3);
    Page_RateTheGame::RateTheGame();
    ShootAtLast();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ASSERT_EQ(Page_RateTheGame::state, Page_RateTheGame::State::OPEN);
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    EXPECT_GT(Count(*image, 0.35f, 0.4f, 0.65f, 0.6f, Light), image->Width() * image->Height() / 40) << "the card";
}
