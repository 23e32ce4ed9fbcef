/*
 * Runs the shop in its mini, medium and full size as one state machine driven by sequences. An
 * opening request passes TakeRequest, ShowPanels arranges the objects, and after two waits the
 * state becomes OPEN, which buying, watching and closing require. Purchases pay directly or
 * through the gift screen, while videos and the offer wall hold a state of their own until they
 * answer. Tick refreshes the readiness marks and lets the mini shop close by itself. The mode
 * decides what a video pays and when the mini shop is no longer needed.
 */
#include "services/Page_Shop.h"

#include "services/AdController.h"
#include "services/AutoShopItem.h"
#include "services/Page_VideoAd.h"
#include "services/Tolvo.h"

#include "progression/Page_GameState.h"
#include "progression/Page_Gift.h"
#include "progression/Page_Tutorial.h"

#include "missions/Page_NPC.h"

#include "quiz/Page_TravelOverview.h"

#include "characters/CoinController.h"
#include "characters/NPC.h"
#include "characters/SpeechBubble.h"

#include "globe/InputController.h"

#include "world/City.h"

#include "core/AdHooks.h"
#include "core/Analytics.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Page_Popup.h"
#include "core/SoundHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace game {

namespace {

constexpr auto ALWAYS = Analytics::SendEvent::ALWAYS;
constexpr std::string_view DailyGift = "daily_gift";
constexpr std::string_view OfferwallProduct = "offerwall_";
constexpr int CoinsPerFountain = 5;
constexpr float CloseSoundDelay = 0.25f;
constexpr float OpenWait = 0.25f;
constexpr float OpenedWait = 0.5f;
constexpr float CloseWait = 0.5f;

void PlaySound(std::string_view name)
{
    if (auto* sounds = Hook<SoundHooks>::Get())
        sounds->PlaySound(name);
}

void PlaySoundDelayed(std::string_view name, float seconds)
{
    if (auto* sounds = Hook<SoundHooks>::Get())
        sounds->PlaySoundDelayed(name, seconds);
}

// Unset handles are skipped, so a layout may leave out any of the objects switched through here.
void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

bool Shown(const engine::Handle<engine::SceneObject>& object) { return object && object->ActiveInHierarchy(); }

bool VideoReady()
{
    AdHooks* ads = Hook<AdHooks>::Get();
    return ads && ads->IsVideoReady();
}

// The offer on the button whose click runs now.
AutoShopItem* PressedItem()
{
    const engine::Button* button = engine::Button::Current();
    return button ? button->Object().GetComponent<AutoShopItem>() : nullptr;
}

// The total is coins times amountPerCoin, as tokens or as money: 5 coins of 10 bring 50.
void SpawnFountain(int coins, int amountPerCoin, bool tokens)
{
    City* city = GameState::currentCity;
    if (!city) {
        // Nowhere to spring from: booked at once, so the reward is never lost.
        if (tokens)
            GameState::SetNumTokens(GameState::GetNumTokens() + coins * amountPerCoin);
        else
            GameState::AddMoney(coins * amountPerCoin);
        return;
    }
    CoinController::SpawnCoinFountain(city->geopos, coins, amountPerCoin, tokens, true);
}

// Without settings there is no amount to pay, so nothing is booked.
void PayVideoReward(Page_Shop::Mode mode)
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings)
        return;
    if (mode == Page_Shop::Mode::TOKENS) {
        // Tokens fly one per coin, so there is no remainder to book as there is for money.
        SpawnFountain(settings->tokenWatchVideoReward, 1, true);
        return;
    }
    // A reward of 52 flies as five coins of 10, and the remaining 2 are added directly.
    const int reward = settings->coinWatchVideoReward;
    SpawnFountain(CoinsPerFountain, reward / CoinsPerFountain, false);
    // The five coins carry whole shares; what the division leaves is booked at once.
    if (reward % CoinsPerFountain > 0)
        GameState::AddMoney(reward % CoinsPerFountain);
}

} // namespace

void Page_Shop::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    fields.Ref("animMini", animMini);
    fields.Ref("pivotMini", pivotMini);
    fields.Ref("pivotMiniCoins", pivotMiniCoins);
    fields.Ref("pivotMiniTokens", pivotMiniTokens);
    fields.Ref("pivotMiniCoinsNotReady", pivotMiniCoinsNotReady);
    fields.Ref("pivotMiniTokensNotReady", pivotMiniTokensNotReady);
    fields.Ref("pivotMediShop", pivotMediShop);
    fields.Ref("pivotMediCoins", pivotMediCoins);
    fields.Ref("pivotMediTokens", pivotMediTokens);
    fields.Ref("pivotMediCoinsNotReady", pivotMediCoinsNotReady);
    fields.Ref("pivotMediTokensNotReady", pivotMediTokensNotReady);
    fields.Ref("pivotMainShop", pivotMainShop);
    fields.Ref("pivotBanner", pivotBanner);
    fields.Ref("pivotMainMenu", pivotMainMenu);
    fields.Ref("scrollView", scrollView);
    fields.Ref("pivotDailyGift", pivotDailyGift);
    fields.Ref("animDailyGift", animDailyGift);
    fields.Ref("pivotDailyGiftExclamation", pivotDailyGiftExclamation);
    fields.Ref("labelDailyGiftTimer", labelDailyGiftTimer);
    fields.Ref("pivotOfferwall", pivotOfferwall);
    fields.Ref("pivotOfferwallNotReady", pivotOfferwallNotReady);
    fields.Ref("pivotOfferwallChecking", pivotOfferwallChecking);
    fields.Ref("btnExit", btnExit);
    fields.Ref("cam3DUI", cam3DUI);
    texts.Read(fields);
}

// Opening and closing

void Page_Shop::Open(Mode newMode, Size newSize)
{
    Page_Shop* shop = instance;
    if (!shop) {
        engine::Log::Error("No shop to open");
        return;
    }
    // Activated before the sequence starts, because InitSelf leaves the page object inactive.
    shop->Object().SetActive(true);
    shop->StartSequence(shop->Sequence_OpenMainShop(newMode, newSize));
}

void Page_Shop::OpenMainShop() { Open(Mode::MAIN, Size::MAXI); }

void Page_Shop::OpenVideoMenu(Mode newMode)
{
    Size newSize = Size::MINI;
    // The medium panel replaces the mini one only in the travel overview and after enough videos;
    // StartVideo does the counting. Resetting the counter here gives the player another
    // NagInterval videos before the next one.
    if (Menu::IsState(Menu::State::Overview_Travel) && GameState::videosWatchedSinceLastNag >= NagInterval) {
        newSize = Size::MEDI;
        GameState::videosWatchedSinceLastNag = 0;
    }
    Open(newMode, newSize);
}

void Page_Shop::OpenCoinMenu(bool /*allowMediShop*/) { OpenVideoMenu(Mode::COINS); }

void Page_Shop::OpenTokenMenu(bool /*allowMediShop*/)
{
    Page_GameState::ChangeColorOfTokens(GameState::GetNumTokens() > 0);
    OpenVideoMenu(Mode::TOKENS);
}

void Page_Shop::CloseCoinMenu()
{
    // Changes only the menu state and sounds the close; no closing sequence starts here.
    Menu::SetState(Menu::State::CityArrival);
    PlaySoundDelayed("SND_SHOP_CLOSE", CloseSoundDelay);
}

void Page_Shop::CloseTokenMenu() { CloseCoinMenu(); }

void Page_Shop::CloseMenu() { Menu::SetState(Menu::State::CityArrival); }

bool Page_Shop::IsMainMenuOpen() { return instance && Shown(instance->pivotMainMenu); }

// Compares with today's midnight, not with a span of 24 hours: a gift taken at 23:50 is ready
// again at 00:00, one taken at 00:10 only on the next day.
bool Page_Shop::IsDailyGiftReady() { return GameState::lastDailyGift < engine::WallClock::Now().Date(); }

void Page_Shop::MakeDailyGiftReady(bool ready)
{
    const engine::DateTime now = engine::WallClock::Now();
    // Yesterday's midnight lies before today's, which makes the gift ready; the present moment
    // does not.
    GameState::lastDailyGift = ready ? now.Date().AddDays(-1) : now;
}

void Page_Shop::InitSelf()
{
    // Registered while the object is still hidden, so that the static Open can find and wake it.
    instance = this;
    Object().SetActive(false);
    SetActive(pivotMainMenu, false);
    state = State::CLOSED;
}

void Page_Shop::ActivatePage(Menu::State /*oldState*/)
{
    // ShowPanels sets OPENING before it switches the menu to Shop, so an activation caused by that
    // switch does not start a second opening.
    if (state == State::OPENING)
        return;
    Object().SetActive(true);
    StartSequence(Sequence_OpenMainShop(Mode::MAIN, Size::MAXI));
}

// The panel closes with its clip, so the page stays shown until then.
void Page_Shop::DeactivatePage()
{
    // Nothing is started when the shop is closed already or a closing sequence is on its way.
    if (state != State::CLOSED && state != State::CLOSING)
        StartSequence(Sequence_CloseShop());
}

// Tells whether the caller may build up the panels. A closed shop accepts any size; an open medium
// or full one accepts none.
bool Page_Shop::TakeRequest(Size newSize)
{
    if (state == State::CLOSED)
        return true;
    if (!mini)
        return false;
    // Asking for the mini shop while it is up only wiggles it and restarts its timeout; during its
    // opening or closing just the timer is reset.
    if (newSize == Size::MINI) {
        if (state == State::OPEN)
            PlaySnapped(animMini, "shop_mini_wiggle");
        miniTimeSinceOpened = 0;
        return false;
    }
    // A larger size may replace the mini shop only once that is fully open, not in the middle of
    // its opening or closing.
    if (state != State::OPEN)
        return false;
    PlaySnapped(animMini, "shop_mini_close");
    return true;
}

engine::Sequence Page_Shop::Sequence_OpenMainShop(Mode newMode, Size newSize)
{
    // Has to come before size and mini are overwritten, because TakeRequest judges the request by
    // the mini flag of the shop that is still up.
    if (!TakeRequest(newSize))
        co_return;
    size = newSize;
    // Sequence_CloseShop and Sequence_GoToGiftScreen give the capture back by setting an empty
    // name.
    InputController::SetCapture("Shop");
    mini = newSize == Size::MINI;
    if (!mini)
        if (auto* sounds = Hook<SoundHooks>::Get())
            sounds->TransitionTo("Panel", 0.5f);
    ShowPanels(newMode, newSize);
    co_await engine::wait::Seconds {OpenWait};
    PlaySound("SND_SHOP_OPEN");
    if (mini) {
        PlaySnapped(animMini, "shop_mini_open");
    } else {
        PlaySnapped(anim, newSize == Size::MEDI ? "shop_open_medi" : "shop_open");
        const bool ready = IsDailyGiftReady();
        PlaySnapped(animDailyGift, ready ? "levelup_present_show" : "levelup_present_off");
        // Starting at 2 instead of 0 brings the first jump of the present forward by two seconds.
        if (ready)
            dailyGiftJumpTimer = 2;
        SetActive(pivotDailyGiftExclamation, ready);
        SetActive(labelDailyGiftTimer, !ready);
    }
    co_await engine::wait::Seconds {OpenedWait};
    if (mini) {
        Analytics::AddEvent("adbutton_open", ALWAYS);
        if (!VideoReady())
            Analytics::AddEvent("adbutton_notready", ALWAYS);
    }
    // Until here, at least 0.75 seconds after the request, OnBuyButton, StartVideo and OnCloseShop
    // ignore clicks.
    state = State::OPEN;
    // TickMini consults the mode only in the OPEN state, so it is set together with it.
    mode = newMode;
}

void Page_Shop::ShowPanels(Mode newMode, Size newSize)
{
    Object().SetActive(true);
    texts.Apply();
    // Both looks are hidden first, so that switching from mini to a larger size never leaves the
    // two on screen together.
    SetActive(pivotMini, false);
    if (anim)
        anim->Object().SetActive(false);
    // Only the mini and medium sizes ask for a video ahead of time; the full shop does not do so
    // here.
    if (newSize != Size::MAXI) {
        if (newMode != Mode::MAIN)
            Analytics::AddEvent(newMode == Mode::TOKENS ? "open_token_mini_shop" : "open_coin_mini_shop", ALWAYS);
        AdController::PrepareToShowVideo();
    }
    if (newSize == Size::MINI) {
        SetActive(pivotMini, true);
        // Puts the strip in its closed pose during OpenWait; the opening clip follows in
        // Sequence_OpenMainShop.
        PlaySnapped(animMini, "shop_mini_off");
        miniTimeSinceOpened = 0;
    } else {
        Page_Popup::RemovePopup(false);
        const bool medium = newSize == Size::MEDI;
        SetActive(pivotMediShop, medium);
        // The medium panel shows one offer, tokens or coins, to match the mode that was asked for.
        SetActive(pivotMediTokens, medium && newMode == Mode::TOKENS);
        SetActive(pivotMediCoins, medium && newMode == Mode::COINS);
        SetActive(pivotMainShop, !medium);
        SetActive(pivotBanner, !medium);
        SetActive(pivotDailyGift, !medium);
        SwitchCamera(true);
        if (anim)
            anim->Object().SetActive(true);
        PlaySnapped(anim, medium ? "shop_off_medi" : "shop_off");
    }
    // Has to precede the menu switch at the end, since ActivatePage checks it.
    state = State::OPENING;
    SetActive(pivotMainMenu, newMode == Mode::MAIN);
    SetActive(pivotMiniTokens, newMode == Mode::TOKENS);
    SetActive(pivotMiniCoins, newMode == Mode::COINS);
    // The mini shop lies over the running game: conversations, thought bubbles and the menu state
    // stay as they are.
    if (newSize == Size::MINI)
        return;
    // Clears a checking display left from an earlier visit and brings back the offer wall button
    // and the exit.
    ShowOfferwallChecking(false);
    Page_NPC::CloseConversation();
    SpeechBubble::CloseAllThoughtBubbles();
    Page_NPC::CloseActiveThoughtBubble();
    if (Page_GameState* bar = Page_GameState::instance) {
        SetActive(bar->pivotAchievementNote, false);
        SetActive(bar->pivotShopNote, false);
    }
    Menu::SetState(Menu::State::Shop);
}

engine::Sequence Page_Shop::Sequence_CloseShop()
{
    // Set before the wait, so that DeactivatePage and TakeRequest see a closing shop and start
    // nothing beside it.
    state = State::CLOSING;
    const bool wasMini = mini;
    PlaySoundDelayed("SND_SHOP_CLOSE", CloseSoundDelay);
    if (wasMini)
        PlaySnapped(animMini, "shop_mini_close");
    else
        PlaySnapped(anim, "shop_close");
    co_await engine::wait::Seconds {CloseWait};
    HidePanels();
    InputController::SetCapture("");
    state = State::CLOSED;
    // The mini shop never switched the menu to Shop, so there is nothing to return from.
    if (!wasMini)
        Menu::SetState(Menu::State::CityArrival);
}

// Closing by itself leaves the pointer and the menu alone: the player may be dragging the globe.
engine::Sequence Page_Shop::Sequence_CloseMiniShop()
{
    // Leaves the OPEN state first, which keeps TickMini from starting another closing while the
    // clip runs.
    state = State::CLOSING;
    PlaySnapped(animMini, "shop_mini_close");
    co_await engine::wait::Seconds {CloseWait};
    HidePanels();
    state = State::CLOSED;
}

// Every frame

void Page_Shop::Tick()
{
    // Goes through OnCloseShop, so Escape has no effect during opening, a video or the offer wall.
    if (engine::Input::GetKey(engine::Key::Escape)) {
        OnCloseShop();
        return;
    }
    if (IsMainMenuOpen())
        ScrollByDrag();
    // During a video, the offer wall or the gift screen nothing below runs, so the mini shop's
    // timeout stands still as well.
    if (state != State::OPENING && state != State::OPEN && state != State::CLOSING)
        return;
    if (mini) {
        TickMini();
        return;
    }
    TickPanel();
    if (state == State::OPEN && Shown(pivotDailyGiftExclamation))
        TickDailyGift();
}

void Page_Shop::ScrollByDrag()
{
    const float height = engine::Device::ScreenSize().y;
    // The scroll is proportional to the screen, not to pixels: dragging across half the height
    // moves half of ScrollPerScreen. A height of zero would divide by zero.
    if (scrollView && InputController::IsDragging() && height > 0)
        scrollView->Scroll(ScrollPerScreen * InputController::GetDeltaPos().y / height);
}

// Tells whether the player now has what the mini shop was opened for. MAIN has no shortage and
// counts as over.
bool Page_Shop::ShortageOver() const
{
    switch (mode) {
    case Mode::COINS: return Page_TravelOverview::CanAffordToTravel();
    case Mode::TOKENS: return GameState::GetNumTokens() > 0;
    case Mode::GEMS: return GameState::GetNumGems() > 0;
    case Mode::MAIN: break;
    }
    return true;
}

void Page_Shop::TickMini()
{
    const bool ready = VideoReady();
    // Refreshed during opening and closing too, because a video can become ready at any moment.
    SetActive(pivotMiniCoinsNotReady, !ready);
    SetActive(pivotMiniTokensNotReady, !ready);
    if (state != State::OPEN)
        return;
    miniTimeSinceOpened += engine::Time::deltaTime;
    const bool late = miniTimeSinceOpened > MiniTimeoutSeconds;
    // The strip stays while the menu allows it, unless the time is up and the shortage is over. A
    // player still at 0 tokens keeps it beyond the timeout; a menu that forbids it closes it
    // without waiting.
    if (Menu::IsActionAllowed(Menu::Action::CAN_SHOW_MINI_SHOP) && !(late && ShortageOver()))
        return;
    if (late)
        Analytics::AddEvent("adbutton_notreadyattimeout", ALWAYS);
    StartSequence(Sequence_CloseMiniShop());
}

void Page_Shop::TickPanel()
{
    // Asked again on each frame, so an offer that becomes ready while the panel is open loses its
    // mark without a reopening.
    const bool ready = VideoReady();
    SetActive(pivotMediCoinsNotReady, !ready);
    SetActive(pivotMediTokensNotReady, !ready);
    SetActive(pivotOfferwallNotReady, !AdController::IsOfferwallReady());
}

void Page_Shop::TickDailyGift()
{
    dailyGiftJumpTimer += engine::Time::deltaTime;
    // Once JumpSeconds have passed, the present jumps, with the landing sound 0.35 seconds after
    // the jump sound, and counting begins again at 0.
    if (dailyGiftJumpTimer <= JumpSeconds)
        return;
    if (animDailyGift)
        animDailyGift->Play("levelup_present_idle_noloop");
    PlaySoundDelayed("SND_SHOP_PRESENT_JUMP", 0.1f);
    PlaySoundDelayed("SND_SHOP_PRESENT_LAND", 0.45f);
    dailyGiftJumpTimer = 0;
}

// Buttons

void Page_Shop::OnOpenCoinMenu()
{
    // The first tutorial keeps this button shut; OnOpenTokenMenu has no such condition.
    if (!Page_Tutorial::IsTutorialInProgress1())
        OnOpenGemsMenu();
}

void Page_Shop::OnOpenTokenMenu() { OnOpenGemsMenu(); }

void Page_Shop::OnOpenGemsMenu()
{
    // The full shop opens this way only from the travel overview; elsewhere the click does
    // nothing.
    if (Menu::IsState(Menu::State::Overview_Travel))
        OpenMainShop();
}

void Page_Shop::OnCloseShop()
{
    // Requiring OPEN makes a second click during the closing clip harmless.
    if (state == State::OPEN)
        StartSequence(Sequence_CloseShop());
}

void Page_Shop::OnBuyButton(AutoShopItem& item)
{
    if (state != State::OPEN)
        return;
    PlaySound("SND_BTN_CLICK");
    // With 10 gems and a price of 15 the gem display shakes and nothing is taken; a price of 0
    // passes for a player without gems.
    if (GameState::GetNumGems() < item.gemPrice) {
        Page_GameState::ShakeGems();
        return;
    }
    const bool daily = item.productID == DailyGift;
    // The daily gift goes to the gift screen even if its item does not ask for it.
    const bool toGiftScreen = daily || item.showGiftScreen;
    // The gift screen pays nothing for a product it does not know: the gems stay with the player.
    if (toGiftScreen && Page_Gift::GiftsOfProduct(item.productID, 1).empty()) {
        engine::Log::Error("Shop offer " + item.Object().GetNode().Path() + ": the gift screen pays nothing for '" +
            item.productID + "'; nothing taken");
        return;
    }
    // Taken only after both refusals above, so a rejected purchase costs nothing.
    if (item.gemPrice > 0)
        GameState::AddGems(-item.gemPrice);
    if (daily) {
        Analytics::AddEvent("claim_daily_gift", ALWAYS);
        StartSequence(Sequence_GoToGiftScreen(std::string(DailyGift)));
        return;
    }
    Analytics::AddEvent("exchange", ALWAYS, "product_id", item.productID);
    if (item.showGiftScreen) {
        StartSequence(Sequence_GoToGiftScreen(item.productID));
        return;
    }
    // Only offers without a gift screen get here; they may pay money, tokens or both, and the
    // result is saved straight away.
    if (item.coinValue > 0)
        GameState::AddMoney(item.coinValue);
    if (item.tokenValue > 0)
        GameState::SetNumTokens(GameState::GetNumTokens() + item.tokenValue);
    GameState::SaveGameState();
}

void Page_Shop::OnDailyGiftClicked(AutoShopItem& item)
{
    // Storing the current time below makes IsDailyGiftReady false, so a second click on the same
    // day ends here.
    if (state != State::OPEN || !IsDailyGiftReady())
        return;
    Page_GameState::PulseShop(false);
    GameState::lastDailyGift = engine::WallClock::Now();
    OnBuyButton(item);
    // Follows the change of lastDailyGift, so the schedule is rebuilt with the new time already in
    // place.
    Tolvo::RefreshNotificationSchedule();
}

void Page_Shop::StartVideo(Mode videoMode)
{
    if (state != State::OPEN)
        return;
    PlaySound("SND_BTN_CLICK");
    // Sequence_ShowAd chooses the reward by the mode, so the button's choice has to replace the
    // one the shop was opened with.
    mode = videoMode;
    // Counts started videos, whether or not they run to the end; OpenVideoMenu compares this
    // number with NagInterval.
    ++GameState::videosWatchedSinceLastNag;
    StartSequence(Sequence_ShowAd());
}

void Page_Shop::OnWatchCoinVideo() { StartVideo(Mode::COINS); }

void Page_Shop::OnWatchVideo() { StartVideo(Mode::TOKENS); }

void Page_Shop::OnOpenOfferwall()
{
    if (state == State::OPEN)
        StartSequence(Sequence_OpenOfferWall());
}

void Page_Shop::OnUiMessage(std::string_view message)
{
    // These two need to know which offer was pressed, which the message does not say; PressedItem
    // takes it from the button being clicked. Unknown messages fall through without effect.
    if (message == "OnBuyButton" || message == "OnDailyGiftClicked") {
        AutoShopItem* item = PressedItem();
        if (!item) {
            engine::Log::Error("Shop: '" + std::string(message) + "' from a button without an offer");
            return;
        }
        if (message == "OnBuyButton")
            OnBuyButton(*item);
        else
            OnDailyGiftClicked(*item);
    } else if (message == "OnWatchCoinVideo") {
        OnWatchCoinVideo();
    } else if (message == "OnWatchVideo") {
        OnWatchVideo();
    } else if (message == "OnOpenOfferwall") {
        OnOpenOfferwall();
    } else if (message == "OnCloseShop") {
        OnCloseShop();
    } else if (message == "OnOpenCoinMenu") {
        OnOpenCoinMenu();
    } else if (message == "OnOpenTokenMenu") {
        OnOpenTokenMenu();
    } else if (message == "OnOpenGemsMenu") {
        OnOpenGemsMenu();
    }
}

// Rewards

engine::Sequence Page_Shop::Sequence_ShowAd()
{
    // Blocks buying, closing and further videos until the ad has answered.
    state = State::SHOWING_AD;
    const bool tokens = mode == Mode::TOKENS;
    Analytics::AddEvent("show_ad", ALWAYS, "reward_type", tokens ? "tokens" : "coins");
    if (AdHooks* ads = Hook<AdHooks>::Get())
        ads->ShowVideo();
    // The hook is fetched anew at each check: if it is missing or disappears, the wait ends and no
    // reward is paid.
    const auto done = [] {
        AdHooks* ads = Hook<AdHooks>::Get();
        return !ads || ads->IsDone();
    };
    while (!done())
        co_await engine::wait::NextFrame {};
    AdHooks* ads = Hook<AdHooks>::Get();
    // A video that did not finish properly pays nothing, and the shop opens up again below.
    if (ads && ads->GetResult() == AdHooks::Result::FINISHED_OK) {
        PlaySound("SND_SHOP_BUY");
        PayVideoReward(mode);
        Analytics::AddEvent("ad_reward_granted", ALWAYS, "ad_type", "Rewarded Video", "ad_placement", AdController::defaultPlacementID);
        // Leaves the state at SHOWING_AD, which DeactivatePage still treats as something to close.
        if (!mini) {
            Menu::SetState(Menu::State::CityArrival);
            co_return;
        }
    }
    // OnCloseShop acts only in the OPEN state, so this must come before the mini shop is closed.
    state = State::OPEN;
    if (mini)
        OnCloseShop();
}

// The wall reports what was earned some time after it closes: the shop asks for a few seconds.
engine::Sequence Page_Shop::Sequence_OpenOfferWall()
{
    state = State::SHOWING_OFFERWALL;
    Page_VideoAd::ShowOfferwall();
    while (!Page_VideoAd::IsDone())
        co_await engine::wait::NextFrame {};
    int amount = 0;
    // With any other result the checking display is skipped and amount stays 0, so the player is
    // back in the shop at once.
    if (Page_VideoAd::GetResult() == AdController::Result::FINISHED_OK) {
        ShowOfferwallChecking(true);
        // Waits before each question and stops at the first positive amount; after OfferwallPolls
        // empty answers it gives up.
        for (int poll = 0; poll < OfferwallPolls && amount <= 0; ++poll) {
            co_await engine::wait::Seconds {OfferwallPollSeconds};
            amount = AdController::CheckOfferwallReward();
        }
    }
    state = State::OPEN;
    ShowOfferwallChecking(false);
    // An amount of 25 becomes the product "offerwall_25", which carries the sum to the gift
    // screen.
    if (amount > 0)
        StartSequence(Sequence_GoToGiftScreen(std::string(OfferwallProduct) + std::to_string(amount)));
}

// The exit button disappears together with the offer wall button, so neither can be clicked while
// the reward is being asked for.
void Page_Shop::ShowOfferwallChecking(bool checking)
{
    SetActive(pivotOfferwallChecking, checking);
    SetActive(pivotOfferwall, !checking);
    SetActive(btnExit, !checking);
}

// The product is taken by value because the sequence outlives the call: a reference to the
// caller's temporary string would dangle after the first wait.
engine::Sequence Page_Shop::Sequence_GoToGiftScreen(std::string productID)
{
    state = State::SHOWING_GIFT;
    PlaySoundDelayed("SND_SHOP_CLOSE", CloseSoundDelay);
    PlaySnapped(anim, "shop_close");
    co_await engine::wait::Seconds {CloseWait};
    // The panel goes and the capture is released before the gift appears, so the shop's camera and
    // input do not stay on behind it.
    HidePanels();
    InputController::SetCapture("");
    const bool daily = productID == DailyGift;
    Page_Gift::ShowGift(productID, true, !daily, 1, daily, false);
}

// A missing animation or a clip that Play refuses is passed over without a message.
void Page_Shop::PlaySnapped(const engine::Handle<engine::Animation>& animation, std::string_view clip)
{
    if (animation && animation->Play(clip))
        animation->Sample();
}

void Page_Shop::HidePanels()
{
    // The camera is on only for the medium and full panels; switching it off after a mini shop
    // changes nothing.
    SwitchCamera(false);
    if (anim)
        anim->Object().SetActive(false);
}

void Page_Shop::SwitchCamera(bool on)
{
    if (cam3DUI)
        cam3DUI->SetEnabled(on);
}

void Page_Shop::OnRemoved()
{
    // Guards a newer shop page that has already registered itself as the instance.
    if (instance == this)
        instance = nullptr;
}

} // namespace game
