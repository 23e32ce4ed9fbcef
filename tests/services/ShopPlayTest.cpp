/*
 * Plays the shop from start to end on a loaded save: videos that pay tokens and coins, the
 * repeated requests that bring up the medium panel, a gem exchange, the daily gift and a reload.
 * The fixture puts scripted ad and offer wall services behind the gateway, starts the game from
 * the title and hands over once the board is idle. The single test then runs as one long session,
 * so balances, the video count and the claim time carry over from one stage to the next. Each
 * stage has to return to the board with the shop closed before the following one starts.
 */
#include "quiz/PlayFixture.h"

#include "services/AdController.h"
#include "services/AutoShopItem.h"
#include "services/LocalAdMediationService.h"
#include "services/LocalOfferWallService.h"
#include "services/Page_Shop.h"
#include "services/Page_VideoAd.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Menu.h"
#include "core/Page_FrontPage.h"
#include "core/ShopHooks.h"
#include "progression/Page_GameState.h"
#include "progression/Page_Gift.h"

#include "engine/animation/Animation.h"
#include "engine/base/WallClock.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRoot.h"

using namespace game;

namespace {

using State = Page_Shop::State;
using engine::DateTime;

// The saved game on the board with the gateway on its local stand-ins: each video validated ten frames
// after it closes.
class ShopPlay : public play::PlayFixture {
protected:
    // Stops at the first failed step, because the later ones dereference the page instances and
    // need the title to accept input before the start button is tapped. The tap goes through a
    // screen position worked out from the button's place in the world, so it takes the way of a
    // player's touch.
    void SetUp() override
    {
        ASSERT_TRUE(loaded);
        LocalAdMediationService::Script videos;
        videos.closeAfterFrames = 30;
        videos.validationAfterFrames = 40;
        // The shipped gateway started on the default script: it starts again on this one.
        ASSERT_NE(AdController::instance, nullptr);
        ASSERT_NE(Page_VideoAd::instance, nullptr);
        engine::SceneObject& gateway = AdController::instance->Object();
        gateway.SetActive(false);
        // The services are exchanged while the gateway is inactive, and OnBegin is called by hand
        // right after it is active again. No frame runs in between, so the gateway does not step
        // on the new services before it has begun on them.
        AdController::SetServices(std::make_unique<LocalAdMediationService>(videos),
            std::make_unique<LocalOfferWallService>());
        gateway.SetActive(true);
        AdController::instance->OnBegin();
        Page_FrontPage& title = *Page_FrontPage::instance;
        ASSERT_TRUE(RunUntil([&] { return title.acceptInput; }));
        TapAt(engine::UiRoot::Main()->WorldToScreen(title.GetNode().Find("ANIM/BTN_START")->Position()));
        ASSERT_TRUE(OnBoardAgain());
    }

    // Both conditions are needed: the menu state says the board has the screen, and the shop state
    // says its closing has finished. Returns false when the limit of 1200 runs out, so callers
    // wrap it in an assertion.
    bool OnBoardAgain()
    {
        return RunUntil([] { return Menu::IsState(Menu::State::Overview_Travel) && Shop().state == State::CLOSED; },
            1200);
    }

    static Page_Shop& Shop() { return *Page_Shop::instance; }

    bool Until(State state) { return RunUntil([state] { return Shop().state == state; }, 1200); }

    // A video from the open shop, to its end and the fountain booked.
    void WatchVideo(bool tokens)
    {
        ASSERT_TRUE(RunUntil([] { return AdController::IsVideoReady(); }));
        tokens ? Shop().OnWatchVideo() : Shop().OnWatchCoinVideo();
        ASSERT_EQ(Shop().state, State::SHOWING_AD);
        ASSERT_TRUE(RunUntil([] { return Shop().state != State::SHOWING_AD; }, 600));
    }

    // Finds the row of the full shop by its product. An unknown product fails the test, and the
    // daily gift's item is returned because a reference has to refer to something.
    AutoShopItem& Offer(std::string_view productID)
    {
        for (engine::Node* row : Shop().pivotMainMenu->GetNode().Find("CONTENT")->Children())
            if (auto* item = row->Object().GetComponent<AutoShopItem>(); item && item->productID == productID)
                return *item;
        ADD_FAILURE() << productID;
        return *Shop().pivotDailyGift->GetComponent<AutoShopItem>();
    }

    // Goes through the button on the item's object, so the click handler wired to it is tested as
    // well.
    static void Click(const engine::Component& on) { on.Object().GetComponent<engine::Button>()->Click(); }
};

} // namespace

TEST_F(ShopPlay, VideosPayTheNagOpensTheMediumPanelAndTheShopsBookingsSurviveASave)
{
    // No token left: the board offers the token video.
    GameState::SetNumTokens(0);
    // Nothing here asks for the bar: with zero tokens the board opens it by itself.
    ASSERT_TRUE(RunUntil([] { return Shop().mini && Shop().state == State::OPEN; }, 600)) << "the mini token bar";
    EXPECT_EQ(Shop().mode, Page_Shop::Mode::TOKENS);
    WatchVideo(true);
    // The balance started at zero, so after the payment it equals the reward exactly.
    const int tokenReward = GameSettings::Instance()->tokenWatchVideoReward;
    EXPECT_TRUE(RunUntil([tokenReward] { return GameState::GetNumTokens() == tokenReward; }, 900))
        << "the validation after the close pays the fountain's tokens";
    ASSERT_TRUE(OnBoardAgain());

    // A ticket too dear: the coin bar, five coins of 80 flying in.
    const int money = GameState::GetMoney();
    Hook<ShopHooks>::Get()->OpenCoinMenu();
    ASSERT_TRUE(Until(State::OPEN));
    ASSERT_TRUE(Shop().mini);
    WatchVideo(false);
    EXPECT_TRUE(RunUntil([money] { return GameState::GetMoney() == money + 400; }, 900)) << GameState::GetMoney();
    ASSERT_TRUE(OnBoardAgain());

    // The token video and the coin video make two, so counting starts at 2. With an interval of
    // four the loop runs for 2 and 3, which brings the total to four videos.
    for (int video = 2; video < Page_Shop::GetNagInterval(); ++video) {
        Hook<ShopHooks>::Get()->OpenCoinMenu();
        ASSERT_TRUE(Until(State::OPEN));
        WatchVideo(false);
        ASSERT_TRUE(OnBoardAgain());
    }
    Hook<ShopHooks>::Get()->OpenCoinMenu();
    // Checked before the panel has opened: the size is decided inside the request, not during the
    // opening animation.
    EXPECT_EQ(Shop().size, Page_Shop::Size::MEDI) << "the fifth request after four videos";
    ASSERT_TRUE(Until(State::OPEN));
    Shop().OnCloseShop();
    ASSERT_TRUE(OnBoardAgain());

    // The full shop: an exchange down to no gem, then one gem short.
    Hook<ShopHooks>::Get()->OpenMainShop();
    ASSERT_TRUE(Until(State::OPEN));
    AutoShopItem& coins = Offer("coins_small");
    // A balance equal to the price is the edge that must still be accepted and leaves exactly
    // zero. The second click then finds no gem, so the coins stay as they were and the gem display
    // rattles.
    GameState::SetGems(coins.gemPrice);
    const int before = GameState::GetMoney();
    Click(coins);
    EXPECT_EQ(GameState::GetNumGems(), 0);
    EXPECT_EQ(GameState::GetMoney(), before + coins.coinValue);
    Click(coins);
    EXPECT_EQ(GameState::GetMoney(), before + coins.coinValue);
    EXPECT_TRUE(Page_GameState::instance->animUIGems->IsPlaying("money_rattle"));

    // The daily gift at 23:59, doubled by a video, ready again at midnight.
    const DateTime lastMinute = DateTime::FromParts(2026, 3, 14, 23, 59, 0);
    // The clock is held still, so the many frames of the gift screen cannot carry the time past
    // midnight before the check. The previous claim is set to 23:59 the day before, which lies
    // before the midnight that began March 14, so the gift is ready.
    engine::WallClock::SetFixed(lastMinute);
    GameState::lastDailyGift = lastMinute.AddDays(-1);
    Click(*Shop().pivotDailyGift->GetComponent<AutoShopItem>());
    ASSERT_EQ(Shop().state, State::SHOWING_GIFT);
    Page_Gift& gift = *Page_Gift::instance;
    ASSERT_TRUE(RunUntil([&gift] { return gift.mode == Page_Gift::Mode::SHOWING_PRESENT; }, 900));
    gift.OnUnwrap();
    ASSERT_TRUE(RunUntil([&gift] { return gift.mode == Page_Gift::Mode::SHOWING_PRODUCT; }, 900));
    ASSERT_TRUE(gift.btnDoubleUp->ActiveInHierarchy()) << "a video is ready";
    gift.OnDoubleUp();
    ASSERT_TRUE(RunUntil([&gift] { return gift.mode == Page_Gift::Mode::SHOWING_PRODUCT; }, 900));
    EXPECT_EQ(gift.lastFactor, 2);
    Page_Gift::OnClaim();
    ASSERT_TRUE(OnBoardAgain());
    // The claim was booked on March 14 at 23:59, after that day's midnight. One minute later
    // today's midnight is March 15 at 00:00, the claim lies before it and the gift is ready again.
    EXPECT_FALSE(Page_Shop::IsDailyGiftReady());
    engine::WallClock::SetFixed(DateTime::FromParts(2026, 3, 15));
    EXPECT_TRUE(Page_Shop::IsDailyGiftReady());

    // The save keeps what the shop booked.
    GameState::SaveGameState();
    // Copied into locals because loading writes to the same static fields. The balances, the claim
    // time and the video count all have to come back from the file.
    const int savedMoney = GameState::GetMoney();
    const int savedTokens = GameState::GetNumTokens();
    const int savedGems = GameState::GetNumGems();
    const DateTime claim = GameState::lastDailyGift;
    const int nag = GameState::videosWatchedSinceLastNag;
    ASSERT_TRUE(LoadSave());
    EXPECT_EQ(GameState::GetMoney(), savedMoney);
    EXPECT_EQ(GameState::GetNumTokens(), savedTokens);
    EXPECT_EQ(GameState::GetNumGems(), savedGems);
    EXPECT_EQ(GameState::lastDailyGift, claim);
    EXPECT_EQ(GameState::videosWatchedSinceLastNag, nag);
}
