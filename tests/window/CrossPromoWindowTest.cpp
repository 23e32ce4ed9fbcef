/*
 * Walks through the cross promotion screens in the running game, fed by a local fixture server,
 * and judges them by state and by the colours in screenshots. The constructor points the library
 * at the server before the test body starts the game. The test waits for the feed and its
 * pictures, then goes through drawer, list, interstitial and empty list in turn, closing each of
 * the first three before opening the next.
 */
#include "ShippedWindow.h"

#include "FixtureServer.h"

#include "services/Tolvo.h"
#include "services/crosspromo/TolvoCrossPromo.h"
#include "services/crosspromo/TolvoCrossPromo_FullScreenPromo.h"
#include "services/crosspromo/TolvoCrossPromo_Main.h"
#include "services/crosspromo/TolvoCrossPromo_Main_Games.h"
#include "services/crosspromo/TolvoCrossPromo_MoreGames.h"

#include "engine/video/VideoPlayer.h"

#include <filesystem>
#include <functional>
#include <string>

namespace {

// The shipped game in the window with the feed at the local server, as a player who taps more games
// sees the publisher's screens over the title page.
class CrossPromoWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 100000; // pictures are taken by hand

    CrossPromoWindow() : server((std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "crosspromo/server").string())
    {
        const std::string address = server.Url("/xpromo/");
        // The lambda holds its own copy of the address, so it doesn't depend on the constructor's
        // local.
        TXP::TolvoCrossPromo::SetServerUrlProvider([address] { return address; });
    }

    // Steps frames until the condition holds or the limit is spent. A condition that is already
    // true costs no frame.
    bool RunUntil(const std::function<bool()>& condition, int limit = 1200)
    {
        for (int frame = 0; frame < limit; ++frame) {
            if (condition())
                return true;
            Frame();
        }
        // Checked once more, because the last frame may have fulfilled it.
        return condition();
    }

    static std::filesystem::path Shot(const char* name)
    {
        return std::filesystem::path(GLOBETRAIL_WINDOW_SCREENSHOT).parent_path() / name;
    }

    // Bright, saturated pixels of a screen rectangle: a video's or a picture's colours, not a flat panel's.
    static int Colourful(const engine::Image& image, int left, int right, int bottom, int top)
    {
        // Right and top are exclusive, and rows count from the bottom.
        int count = 0;
        for (int y = bottom; y < top; ++y)
            for (int x = left; x < right; ++x) {
                const engine::Rgba8 p = image.At(x, y);
                const int high = std::max({p.r, p.g, p.b}), low = std::min({p.r, p.g, p.b});
                // The spread between strongest and weakest channel marks a colour: (200, 120, 90)
                // gives 110 and counts, while any grey gives 0.
                count += high - low > 60;
            }
        return count;
    }

    tests::FixtureServer server;
};

} // namespace

TEST_F(CrossPromoWindow, TheDrawerTheListTheInterstitialAndTheNoConnectionPanel)
{
    // This picture's frame lies far beyond the at most 2550 frames the waits below can take.
    StartInWindow(Shot("window_crosspromo_unused.png"), ShotFrame);
    TXP::TolvoCrossPromo* library = TXP::TolvoCrossPromo::Instance();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(RunUntil([library] { return library->GetPromoGames(3).size() == 3 && library->globalPromoGame &&
                                            library->globalPromoGame->largeImageAvailable &&
                                            library->globalPromoGame->iconImageAvailable; }));

    game::Tolvo::ShowCrossPromoDrawer(true);
    TXP::TolvoCrossPromo_Main_Games& group = *library->mainScreen->Groups().front();
    ASSERT_TRUE(RunUntil([&group] {
        // Five shown frames for every clip prove that it is really running, not just started.
        for (const auto& slot : group.games)
            if (!slot.videoPlayer->IsPlaying() || slot.videoPlayer->FramesShown() < 5)
                return false;
        return true;
    }));
    // A condition that never holds makes this a plain wait of 20 frames.
    RunUntil([] { return false; }, 20);
    ASSERT_TRUE(backend->SaveScreenshot(Shot("window_crosspromo_drawer.png")));
    auto image = Screenshot(Shot("window_crosspromo_drawer.png"));
    ASSERT_TRUE(image);
    // The left window: the three clips' pictures down its middle.
    EXPECT_GT(Colourful(*image, 20, 240, 150, 650), 5000);

    game::Tolvo::ShowCrossPromoDrawer(false);
    game::Tolvo::ShowCrossPromoMoreGames();
    RunUntil([] { return false; }, 40);
    EXPECT_TRUE(game::Tolvo::IsFullscreenMoreGamesOpen());
    EXPECT_FALSE(library->mainScreen->Object().ActiveSelf());
    ASSERT_TRUE(backend->SaveScreenshot(Shot("window_crosspromo_list.png")));
    image = Screenshot(Shot("window_crosspromo_list.png"));
    ASSERT_TRUE(image);
    // The rows' banners and icons across the middle.
    EXPECT_GT(Colourful(*image, 300, 980, 150, 600), 5000);

    library->moreGamesScreen->OnClickClose();
    RunUntil([] { return false; }, 30);
    EXPECT_FALSE(game::Tolvo::IsFullscreenMoreGamesOpen());
    library->ShowFullscreenPromo();
    RunUntil([] { return false; }, 30);
    ASSERT_TRUE(library->fullscreenPromo->Object().ActiveSelf());
    ASSERT_TRUE(backend->SaveScreenshot(Shot("window_crosspromo_interstitial.png")));
    image = Screenshot(Shot("window_crosspromo_interstitial.png"));
    ASSERT_TRUE(image);
    // The rectangle has 680 by 300 pixels, 204000 in all, so about a tenth must be colourful.
    EXPECT_GT(Colourful(*image, 300, 980, 300, 600), 20000);

    library->fullscreenPromo->OnClickClose();
    // With the games gone the list has nothing to offer, and the no connection panel is expected
    // in its place.
    library->promoGames.clear();
    game::Tolvo::ShowCrossPromoMoreGames();
    RunUntil([] { return false; }, 30);
    ASSERT_TRUE(backend->SaveScreenshot(Shot("window_crosspromo_offline.png")));
    EXPECT_FALSE(library->fullscreenPromo->Object().ActiveSelf());
    // Active in the hierarchy also requires every parent to be active, so this covers the list's
    // screen itself.
    EXPECT_TRUE(library->moreGamesScreen->GetNode().Find("SafeArea/Frame/NoInternet")->Object().ActiveInHierarchy());
}
