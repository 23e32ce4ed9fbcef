/*
 * Checks the shop page rule by rule: which requests are taken or dropped, when the medium panel
 * replaces the mini bar, when that bar closes by itself, and how gifts, exchanges, videos and the
 * offer wall are paid. Tests set balances and counters directly, open the page through its static
 * calls and step frames by hand, then read the page's state, the recorded events and the game
 * state. Opening takes frames, so most actions wait for State::OPEN first. The offer wall tests
 * extend the fixture with a real gateway on scripted local services.
 */
#include "services/ShopFixture.h"

#include "services/AutoShopItem.h"
#include "services/LocalAdMediationService.h"
#include "services/LocalOfferWallService.h"

#include "core/AppState.h"
#include "core/GameState.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/input/Input.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

using namespace shop;

namespace {

using engine::DateTime;

// Adds ways to open the page and reach its offers to the shared shop fixture. The tests count
// frames as time, with sixty steps to a second.
class ShopPage : public ShopFixture {
protected:
    // The full shop, open and idle.
    void OpenFull()
    {
        Page_Shop::OpenMainShop();
        ASSERT_TRUE(StepUntil(State::OPEN));
        ASSERT_TRUE(Menu::IsState(Menu::State::Shop));
    }

    // The last assertion guards against the medium panel, which answers the same two calls once
    // four videos have been counted on the board.
    void OpenMini(Mode mode)
    {
        mode == Mode::COINS ? Page_Shop::OpenCoinMenu(true) : Page_Shop::OpenTokenMenu(true);
        ASSERT_TRUE(StepUntil(State::OPEN));
        ASSERT_TRUE(Shop().mini);
    }

    // An unknown product fails the test and yields the first row, since a reference must be
    // returned. That row has to carry an offer item itself.
    AutoShopItem& Offer(std::string_view productID)
    {
        engine::Node* content = Shop().pivotMainMenu->GetNode().Find("CONTENT");
        for (engine::Node* row : content->Children())
            if (auto* item = row->Object().GetComponent<AutoShopItem>(); item && item->productID == productID)
                return *item;
        ADD_FAILURE() << productID;
        return *content->Children().front()->Object().GetComponent<AutoShopItem>();
    }

    AutoShopItem& DailyTile() { return *Shop().pivotDailyGift->GetComponent<AutoShopItem>(); }

    static void Click(AutoShopItem& item) { item.Object().GetComponent<engine::Button>()->Click(); }

    // Looks the animation up on every call and treats a missing one as not rattling, so the
    // caller's expectation fails instead of the test crashing.
    static bool GemsRattled()
    {
        engine::Animation* gems = Page_GameState::instance->animUIGems.Get();
        return gems && gems->IsPlaying("money_rattle");
    }
};

// Request rules

TEST_F(ShopPage, AMiniRequestOverTheOpenMiniBarWigglesItAndRestartsItsClock)
{
    GameState::SetNumTokens(0);
    OpenMini(Mode::COINS);
    // Two seconds of frames bring the bar's clock clearly above 1.5, so the zero checked below can
    // only come from the second request.
    Step(120);
    ASSERT_GT(Shop().miniTimeSinceOpened, 1.5f);
    // Asks for tokens while the coin bar is open. The request restarts the clock and wiggles the
    // bar but does not change what it offers, and another second of frames shows that the mode is
    // not switched later either.
    Page_Shop::OpenTokenMenu(true);
    EXPECT_EQ(Shop().miniTimeSinceOpened, 0);
    EXPECT_TRUE(Shop().animMini->IsPlaying("shop_mini_wiggle"));
    Step(60);
    EXPECT_EQ(Shop().mode, Mode::COINS);
    EXPECT_TRUE(Shown(Shop().pivotMiniCoins));
    EXPECT_FALSE(Shown(Shop().pivotMiniTokens));
}

TEST_F(ShopPage, TheFullShopSnapsAnOpenMiniBarShutButNotAnOpeningOne)
{
    Page_Shop::OpenCoinMenu(true);
    Step();
    ASSERT_EQ(Shop().state, State::OPENING);
    // Arrives one frame into the opening, so it is dropped and not queued: the bar goes on opening
    // as a mini bar. The same call after State::OPEN takes effect at once, before a frame has run.
    Page_Shop::OpenMainShop();
    Step();
    EXPECT_TRUE(Shop().mini) << "dropped while the bar still opens";
    EXPECT_FALSE(Menu::IsState(Menu::State::Shop));

    ASSERT_TRUE(StepUntil(State::OPEN));
    Page_Shop::OpenMainShop();
    EXPECT_FALSE(Shop().mini);
    EXPECT_EQ(Shop().size, Size::MAXI);
    EXPECT_TRUE(Menu::IsState(Menu::State::Shop));
    ASSERT_TRUE(StepUntil(State::OPEN));
    EXPECT_TRUE(Page_Shop::IsMainMenuOpen());
    EXPECT_EQ(InputController::GetCapture(), "Shop");
}

// The reverse of the case before: with the full shop open, a request for the coin bar changes
// neither the size nor the menu, even after a second of frames.
TEST_F(ShopPage, MiniRequestsOverTheFullShopAreDropped)
{
    OpenFull();
    Page_Shop::OpenCoinMenu(true);
    Step(60);
    EXPECT_FALSE(Shop().mini);
    EXPECT_TRUE(Page_Shop::IsMainMenuOpen());
    EXPECT_FALSE(Page_Shop::IsCoinMenuOpen());
}

TEST_F(ShopPage, EscapeClosesTheOpenShopIntoTheArrivalChecks)
{
    Page_Shop::OpenMainShop();
    Step();
    engine::Input::FeedKey(engine::Key::Escape, true);
    Step();
    EXPECT_EQ(Shop().state, State::OPENING) << "nothing while opening";
    // The key has to be released before it is fed again, otherwise the second press would not be a
    // new one. The first press was made during the opening and must not be remembered once the
    // shop is open.
    engine::Input::FeedKey(engine::Key::Escape, false);
    ASSERT_TRUE(StepUntil(State::OPEN));
    engine::Input::FeedKey(engine::Key::Escape, true);
    Step();
    engine::Input::FeedKey(engine::Key::Escape, false);
    EXPECT_EQ(Shop().state, State::CLOSING);
    ASSERT_TRUE(StepUntil(State::CLOSED));
    // Closing hands the menu to CityArrival, not back to the state the shop was opened from.
    EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival));
    EXPECT_FALSE(Shop().cam3DUI->Enabled());
}

// The nag

TEST_F(ShopPage, FourVideosSinceTheLastNagOpenTheMediumPanelOnTheBoardOnly)
{
    // Four is the count that brings the medium panel. In the Travel state the request still gives
    // a mini bar and leaves the count at 4, so the panel is put off and not lost. On
    // Overview_Travel the same request opens it and sets the count back to 0.
    GameState::videosWatchedSinceLastNag = 4;
    Menu::SetState(Menu::State::Travel);
    Page_Shop::OpenCoinMenu(true);
    EXPECT_TRUE(Shop().mini);
    EXPECT_EQ(GameState::videosWatchedSinceLastNag, 4);
    ASSERT_TRUE(StepUntil(State::OPEN));
    Shop().OnCloseShop();
    ASSERT_TRUE(StepUntil(State::CLOSED));

    Menu::SetState(Menu::State::Overview_Travel);
    Page_Shop::OpenCoinMenu(true);
    EXPECT_EQ(Shop().size, Size::MEDI);
    EXPECT_EQ(GameState::videosWatchedSinceLastNag, 0);
    EXPECT_TRUE(Menu::IsState(Menu::State::Shop));
    EXPECT_TRUE(Shown(Shop().pivotMediCoins));
    EXPECT_FALSE(Shown(Shop().pivotMediTokens));
    EXPECT_FALSE(Shown(Shop().pivotMainShop));
    EXPECT_EQ(events.Count("open_coin_mini_shop"), 2) << "the medium panel counts as a mini request";
}

// The mini bar closing by itself

TEST_F(ShopPage, TheMiniBarStaysWhileThePlayerIsShortAndClosesPastThirtySecondsOnceNot)
{
    GameState::SetNumTokens(0);
    OpenMini(Mode::TOKENS);
    // Forty seconds, ten past the limit. With zero tokens the bar outlasts it, but its clock keeps
    // running, so the first frame after a token arrives closes the bar and sends the timeout
    // event.
    Step(60 * 40);
    EXPECT_EQ(Shop().state, State::OPEN) << "short of tokens for ever";
    EXPECT_EQ(events.Count("adbutton_notreadyattimeout"), 0);
    GameState::SetNumTokens(1);
    Step();
    EXPECT_EQ(Shop().state, State::CLOSING);
    EXPECT_EQ(events.Count("adbutton_notreadyattimeout"), 1);
    ASSERT_TRUE(StepUntil(State::CLOSED));
    // The shop still holds the input capture after it has closed, which keeps a pointer that is
    // still down from reaching what lies beneath.
    EXPECT_EQ(InputController::GetCapture(), "Shop") << "kept until the pointer is up";
}

TEST_F(ShopPage, AnAffordableMiniBarClosesAtTheFirstFramePastThirtySeconds)
{
    GameState::SetNumTokens(2);
    OpenMini(Mode::TOKENS);
    // Stops at the last frame whose successor would still be within the limit, so one more step
    // crosses it. Reading the page's own clock instead of counting 1800 frames keeps float
    // rounding from moving the edge by a frame.
    while (Shop().miniTimeSinceOpened + RuntimeSetUp::FrameStep <= Page_Shop::MiniTimeoutSeconds)
        Step();
    EXPECT_EQ(Shop().state, State::OPEN);
    Step();
    EXPECT_EQ(Shop().state, State::CLOSING);
    EXPECT_EQ(events.Count("adbutton_notreadyattimeout"), 1);
}

// The menu state outranks the token shortage that would otherwise hold the bar open. It closes
// after one second, far from the limit, and the timeout event must not be sent for it.
TEST_F(ShopPage, AScreenWithoutTheMiniBarClosesItAtOnceWithoutTheTimeoutEvent)
{
    GameState::SetNumTokens(0);
    OpenMini(Mode::TOKENS);
    Step(60);
    Menu::SetState(Menu::State::Inventory);
    Step();
    EXPECT_EQ(Shop().state, State::CLOSING);
    EXPECT_EQ(events.Count("adbutton_notreadyattimeout"), 0);
}

// The mark is set when the bar opens and is brought up to date while it stays open, so a video
// that becomes ready clears it within a frame. The event is sent once for the opening.
TEST_F(ShopPage, TheNotReadyMarksFollowTheVideo)
{
    ads.ready = false;
    OpenMini(Mode::COINS);
    EXPECT_TRUE(Shown(Shop().pivotMiniCoinsNotReady));
    EXPECT_EQ(events.Count("adbutton_notready"), 1);
    ads.ready = true;
    Step();
    EXPECT_FALSE(Shown(Shop().pivotMiniCoinsNotReady));
}

// The daily gift

struct ReadyCase {
    const char* name;
    DateTime claim;
    DateTime now;
    bool ready;
};

TEST_F(ShopPage, TheDailyGiftIsReadyOnceTheClaimLiesBeforeTodaysMidnight)
{
    const DateTime lastMinute = DateTime::FromParts(2026, 3, 14, 23, 59, 0);
    const DateTime midnight = DateTime::FromParts(2026, 3, 15);
    // The claim is compared with the midnight that began the current day, not with a span of 24
    // hours. Claimed at 23:59 and checked at 00:00, the gift is ready after one minute. With the
    // clock set back to 23:00 on March 14, the claim at 00:00 on March 15 is not before that day's
    // midnight, so it stays claimed. A default DateTime lies before them all and counts as never
    // claimed.
    const ReadyCase cases[] = {
        {"claimed a second ago", lastMinute, lastMinute.AddSeconds(1), false},
        {"claimed at 23:59, checked at 00:00", lastMinute, midnight, true},
        {"a clock set back an hour", midnight, midnight.AddSeconds(-3600), false},
        {"a claim time from a save in the future", midnight.AddDays(3), midnight, false},
        {"never claimed", DateTime {}, midnight, true},
    };
    for (const ReadyCase& c : cases) {
        GameState::lastDailyGift = c.claim;
        engine::WallClock::SetFixed(c.now);
        EXPECT_EQ(Page_Shop::IsDailyGiftReady(), c.ready) << c.name;
    }
    Page_Shop::MakeDailyGiftReady(true);
    EXPECT_TRUE(Page_Shop::IsDailyGiftReady());
    Page_Shop::MakeDailyGiftReady(false);
    EXPECT_FALSE(Page_Shop::IsDailyGiftReady());
}

TEST_F(ShopPage, AReadyTileJumpsASecondAfterOpeningAndEveryThreeSeconds)
{
    Page_Shop::MakeDailyGiftReady(true);
    OpenFull();
    EXPECT_TRUE(Shown(Shop().pivotDailyGiftExclamation));
    EXPECT_FALSE(Shown(Shop().labelDailyGiftTimer));
    // The baseline is taken after the opening, so sounds played until then do not count.
    const int jumps = sounds.Count("SND_SHOP_PRESENT_JUMP");
    // One second is 60 frames and three seconds are 180. The extra two and one frames allow for
    // rounding in the summed frame time, while staying far too few for another jump.
    Step(62);
    EXPECT_EQ(sounds.Count("SND_SHOP_PRESENT_JUMP"), jumps + 1);
    EXPECT_TRUE(Shop().animDailyGift->IsPlaying("levelup_present_idle_noloop"));
    Step(181);
    EXPECT_EQ(sounds.Count("SND_SHOP_PRESENT_JUMP"), jumps + 2);
}

TEST_F(ShopPage, ClaimingTheDailyGiftHandsItWrappedToTheGiftScreenWithTheDoubleUp)
{
    Page_Shop::MakeDailyGiftReady(true);
    // Compared for equality with the booked claim although the opening takes frames in between, so
    // the test relies on a wall clock that stands still.
    const DateTime now = engine::WallClock::Now();
    OpenFull();
    Click(DailyTile());
    EXPECT_EQ(Shop().state, State::SHOWING_GIFT);
    EXPECT_EQ(GameState::lastDailyGift, now);
    EXPECT_FALSE(Page_Shop::IsDailyGiftReady());
    EXPECT_EQ(events.Count("claim_daily_gift"), 1);
    // The claim is booked and the state changes inside the click, but the gift screen receives the
    // product some frames later.
    Step(40);
    Page_Gift& gift = *Page_Gift::instance;
    EXPECT_EQ(gift.lastProductID, "daily_gift");
    EXPECT_TRUE(gift.canDouble);
    EXPECT_TRUE(gift.calledFromShop);
    // The claim time now blocks a second claim, so the count of events stays at one.
    Click(DailyTile());
    EXPECT_EQ(events.Count("claim_daily_gift"), 1) << "not again before midnight";
}

// Offers

TEST_F(ShopPage, OfferLabelsShowFreeThePriceAndTheTokenTextOverTheCoins)
{
    OpenFull();
    AutoShopItem& coins = Offer("coins_small");
    EXPECT_EQ(coins.labelPrice->Text(), std::to_string(coins.gemPrice));
    EXPECT_EQ(coins.labelDescription->Text(), Utils::FormatOne("x_coins", std::to_string(coins.coinValue)));

    coins.gemPrice = 0;
    // The coin value is left in place, so the text shows that tokens win over coins when an offer
    // has both.
    coins.tokenValue = 7;
    coins.gifts = {Gift {Gift::Type::GOLDCOINS, 1, 1500, ""}};
    // The price label is also named as the gift's label, which makes the order of writing visible:
    // the price of 0 would read as free, but the gift's 1,500 is written over it. Clearing the
    // list brings the free text back.
    coins.giftLabels = {coins.labelPrice};
    coins.RefreshLabels();
    EXPECT_EQ(coins.labelDescription->Text(), Utils::FormatOne("x_tokens", "7"));
    EXPECT_EQ(coins.labelPrice->Text(), "1,500") << "the gift's label is written last";
    coins.giftLabels.clear();
    coins.RefreshLabels();
    EXPECT_EQ(coins.labelPrice->Text(), engine::Localization::Get("free"));
    EXPECT_TRUE(coins.CanDoubleUp());
    EXPECT_EQ(AutoShopItem::GetGiftString({}), "");
}

TEST_F(ShopPage, AnExchangePricedAtTheBalanceLeavesNoGemsAndOneShortRattles)
{
    OpenFull();
    AutoShopItem& coins = Offer("coins_small");
    GameState::SetGems(coins.gemPrice);
    const int money = GameState::GetMoney();
    Click(coins);
    EXPECT_EQ(GameState::GetNumGems(), 0);
    EXPECT_EQ(GameState::GetMoney(), money + coins.coinValue);
    EXPECT_EQ(Shop().state, State::OPEN) << "open for further exchanges";
    EXPECT_EQ(events.Count("exchange"), 1);

    // One gem below the price is the nearest refused balance. The gems and the coins stay
    // untouched, the display rattles and no second event is sent.
    GameState::SetGems(coins.gemPrice - 1);
    Click(coins);
    EXPECT_EQ(GameState::GetNumGems(), coins.gemPrice - 1);
    EXPECT_EQ(GameState::GetMoney(), money + coins.coinValue);
    EXPECT_TRUE(GemsRattled());
    EXPECT_EQ(events.Count("exchange"), 1);
}

TEST_F(ShopPage, AnExchangeOfCoinsAndTokensBooksBothAndSaves)
{
    OpenFull();
    AutoShopItem& offer = Offer("tokens_small");
    // The row gets both values, since the test is about booking the two in a single exchange.
    offer.coinValue = 1000;
    offer.tokenValue = 5;
    GameState::SetGems(100);
    const int money = GameState::GetMoney();
    const int tokens = GameState::GetNumTokens();
    // The date is blanked first, so any other value after the click proves that the exchange saved
    // the game.
    GameState::date = {};
    Click(offer);
    EXPECT_EQ(GameState::GetMoney(), money + 1000);
    EXPECT_EQ(GameState::GetNumTokens(), tokens + 5);
    EXPECT_EQ(GameState::GetNumGems(), 100 - offer.gemPrice);
    EXPECT_NE(GameState::date, DateTime {}) << "saved";
    EXPECT_EQ(Shop().state, State::OPEN);
}

TEST_F(ShopPage, AnOfferThroughTheGiftScreenIsCheckedAgainstItBeforeAnyGemIsTaken)
{
    OpenFull();
    AutoShopItem& bonus = Offer("bonus_gift");
    GameState::SetGems(100);
    // A product the gift screen does not know has to be refused before the payment, or the gems
    // would be gone with nothing to show for them. The balance, the state and the event count all
    // confirm that nothing began.
    bonus.productID = "no_such_gift";
    Click(bonus);
    EXPECT_EQ(GameState::GetNumGems(), 100);
    EXPECT_EQ(Shop().state, State::OPEN);
    EXPECT_EQ(events.Count("exchange"), 0);

    bonus.productID = "bonus_gift";
    Click(bonus);
    EXPECT_EQ(GameState::GetNumGems(), 100 - bonus.gemPrice);
    EXPECT_EQ(Shop().state, State::SHOWING_GIFT);
    Step(40);
    EXPECT_EQ(Page_Gift::instance->lastProductID, "bonus_gift");
    // Unlike the daily gift, a bought one offers no doubling. The shop's own object is switched
    // off while the gift screen shows.
    EXPECT_FALSE(Page_Gift::instance->canDouble);
    EXPECT_FALSE(Shop().anim->Object().ActiveSelf());
}

// Videos

struct PayoutCase {
    int reward;
    int booked;
};

TEST_F(ShopPage, ACoinVideoPaysTheWholeRewardTheRemainderAtOnce)
{
    // 400 splits evenly into five coins of 80. 403 leaves 3 over, and these must be booked too
    // instead of being lost in the division. The second round opens a mini bar again because one
    // video is counted by then, below the four of the medium panel.
    for (const PayoutCase c : {PayoutCase {400, 400}, PayoutCase {403, 403}}) {
        Settings().coinWatchVideoReward = c.reward;
        OpenMini(Mode::COINS);
        const int money = GameState::GetMoney();
        Shop().OnWatchCoinVideo();
        EXPECT_EQ(Shop().state, State::SHOWING_AD);
        // The balance is read after the bar has closed, by which time the whole reward has to be
        // booked.
        ASSERT_TRUE(StepUntil(State::CLOSED));
        EXPECT_EQ(GameState::GetMoney(), money + c.booked) << c.reward;
    }
    EXPECT_EQ(events.Count("ad_reward_granted"), 2);
    EXPECT_EQ(GameState::videosWatchedSinceLastNag, 2);
}

TEST_F(ShopPage, AFailedVideoCountsForTheNagPaysNothingAndKeepsTheMediumPanel)
{
    ads.result = AdHooks::Result::FAILED;
    // The request takes the count from 4 to 0 as it opens the medium panel, so the 1 checked below
    // comes from the failed video alone.
    GameState::videosWatchedSinceLastNag = 4;
    Page_Shop::OpenTokenMenu(true);
    ASSERT_TRUE(StepUntil(State::OPEN));
    ASSERT_EQ(Shop().size, Size::MEDI);
    const int tokens = GameState::GetNumTokens();
    Shop().OnWatchVideo();
    Step(10);
    // The medium panel stays open after the failure, so the player can try again from it. The
    // video that succeeds pays the tokens and closes the panel into CityArrival.
    EXPECT_EQ(Shop().state, State::OPEN);
    EXPECT_EQ(GameState::GetNumTokens(), tokens);
    EXPECT_EQ(GameState::videosWatchedSinceLastNag, 1);
    EXPECT_TRUE(Menu::IsState(Menu::State::Shop));

    ads.result = AdHooks::Result::FINISHED_OK;
    Shop().OnWatchVideo();
    ASSERT_TRUE(StepUntil(State::CLOSED));
    EXPECT_EQ(GameState::GetNumTokens(), tokens + Settings().tokenWatchVideoReward);
    EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival));
}

// The mini bar does not wait for another try: a skipped video closes it. The event for showing the
// ad is sent, the one for the reward is not.
TEST_F(ShopPage, AFailedVideoClosesTheMiniBar)
{
    ads.result = AdHooks::Result::SKIPPED;
    OpenMini(Mode::COINS);
    const int money = GameState::GetMoney();
    Shop().OnWatchCoinVideo();
    ASSERT_TRUE(StepUntil(State::CLOSED));
    EXPECT_EQ(GameState::GetMoney(), money);
    EXPECT_EQ(events.Count("show_ad"), 1);
    EXPECT_EQ(events.Count("ad_reward_granted"), 0);
}

// The offer wall

// The gateway on its local stand-ins and the video page, the wall scripted to book 25 gems on a visit.
class OfferWall : public ShopPage {
protected:
    // The script reads earned and balanceFrames here, so derived classes set them in their
    // constructors, which run before SetUp. The services are handed over before the gateway
    // component exists, and the five frames let it start and report the wall as ready before the
    // shop opens.
    void SetUp() override
    {
        ShopPage::SetUp();
        LocalOfferWallService::Script script;
        script.earnedPerVisit = earned;
        script.balanceAfterFrames = balanceFrames;
        auto wall = std::make_unique<LocalOfferWallService>(script);
        AdController::SetServices(std::make_unique<LocalAdMediationService>(), std::move(wall));
        engine::SceneObject::Create("AdController").AddComponent<AdController>();
        engine::SceneObject::Create("Page_VideoAd").AddComponent<Page_VideoAd>().InitSelf();
        Step(5);
        ASSERT_TRUE(AdController::IsOfferwallReady());
        OpenFull();
    }

    // Opens the wall and steps until it has closed and the shop polls.
    void Visit()
    {
        Shop().OnOpenOfferwall();
        ASSERT_EQ(Shop().state, State::SHOWING_OFFERWALL);
        for (int frame = 0; frame < 600 && !Shown(Shop().pivotOfferwallChecking); ++frame)
            Step();
        ASSERT_TRUE(Shown(Shop().pivotOfferwallChecking));
        EXPECT_FALSE(Shown(Shop().btnExit));
    }

    // Frames until the gift screen shows an offer-wall product or the shop is back to open.
    int FramesToPayout()
    {
        int frames = 0;
        while (Shop().state == State::SHOWING_OFFERWALL && frames < 600) {
            Step();
            ++frames;
        }
        return frames;
    }

    int32_t earned = 25;
    // The balance's answer comes between the second and the third poll.
    int balanceFrames = 45;
};

TEST_F(OfferWall, TheWallPaysThroughTheGiftScreenAtTheThirdPoll)
{
    Visit();
    // Each poll waits half a second, which the fixed step ends a frame late at most.
    const int frames = FramesToPayout();
    // Three polls of half a second are 90 frames, and the margin accepts 84 to 96. Two polls would
    // give 60 and four 120, so it cannot mistake one count for another.
    EXPECT_NEAR(frames, 3 * 30, 6) << "three polls";
    EXPECT_EQ(Shop().state, State::SHOWING_GIFT);
    EXPECT_FALSE(Shown(Shop().pivotOfferwallChecking));
    Step(40);
    EXPECT_EQ(Page_Gift::instance->lastProductID, "offerwall_25");
    // The pending amount is cleared when the gift is handed over, so another visit cannot pay the
    // same 25 gems again.
    EXPECT_EQ(AppState::GetInt(AppState::Keys::offerwallPending), 0) << "handed out once";
}

// Visits the wall without earning, so that the polling runs to its end.
class OfferWallEarningNothing : public OfferWall {
protected:
    OfferWallEarningNothing() { earned = 0; }
};

TEST_F(OfferWallEarningNothing, EightPollsFindNothingAndTheShopStaysOpen)
{
    Visit();
    // Eight polls take 240 frames. Afterwards the checking mark makes room for the wall's entry
    // again and the exit button returns.
    EXPECT_NEAR(FramesToPayout(), 8 * 30, 12) << "eight polls";
    EXPECT_EQ(Shop().state, State::OPEN);
    EXPECT_FALSE(Shown(Shop().pivotOfferwallChecking));
    EXPECT_TRUE(Shown(Shop().pivotOfferwall));
    EXPECT_TRUE(Shown(Shop().btnExit));
}

// Puts the balance's answer at 1000 frames, long after the 240 frames of the eight polls.
class OfferWallReportingLate : public OfferWall {
protected:
    OfferWallReportingLate() { balanceFrames = 1000; }
};

TEST_F(OfferWallReportingLate, CurrencyReportedAfterTheEighthPollIsPaidAtTheNextVisit)
{
    Visit();
    FramesToPayout();
    EXPECT_EQ(Shop().state, State::OPEN);
    EXPECT_EQ(AppState::GetInt(AppState::Keys::offerwallPending), 0);
    // Runs on with the shop idle until the late answer is stored as pending. The limit of 1200
    // leaves room beyond the 1000 frames of the script.
    for (int frame = 0; frame < 1200 && AppState::GetInt(AppState::Keys::offerwallPending) == 0; ++frame)
        Step();
    EXPECT_EQ(AppState::GetInt(AppState::Keys::offerwallPending), 25) << "kept for the next visit";
    Visit();
    // The amount is already stored, so the first poll finds it after 30 frames. This visit's own
    // earnings would be reported much later, which is why the product is still worth 25 and not
    // 50.
    EXPECT_NEAR(FramesToPayout(), 30, 3) << "the first poll";
    Step(40);
    EXPECT_EQ(Page_Gift::instance->lastProductID, "offerwall_25");
}

} // namespace
