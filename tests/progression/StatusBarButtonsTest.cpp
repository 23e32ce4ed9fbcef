#include "BarFixture.h"

#include "core/ShopHooks.h"
#include "progression/Achievement.h"

#include "engine/animation/Animation.h"
#include "engine/ui/Button.h"

using namespace bar;

namespace {

class FakeShop final : public ShopHooks {
public:
    bool giftReady = false;
    int mainShop = 0;
    int coinMenu = 0;
    int tokenMenu = 0;

    void OpenCoinMenu() override { ++coinMenu; }
    void OpenTokenMenu() override { ++tokenMenu; }
    void MakeDailyGiftReady(bool ready) override { giftReady = ready; }
    void OpenMainShop() override { ++mainShop; }
    bool IsDailyGiftReady() override { return giftReady; }
};

constexpr const char* Buttons = "GameState/ANIM/";

class StatusBarButtons : public BarFixture {
protected:
    StatusBarButtons() : BarFixture({{"Page_GameState", -1}, {"Page_AchievementList", int(Menu::State::AchievementList)},
              {"Page_Inventory", int(Menu::State::Inventory)}})
    {
        Achievement::Reset();
        Hook<ShopHooks>::Set(&shop);
        Load();
        // A purse not empty, so the bar's checks unlock only what a test unlocks.
        GameState::SetMoney(100);
    }
    ~StatusBarButtons() override { Achievement::Reset(); }

    // A tap on the bar's button at that path, as the scene binds it.
    static void Tap(std::string_view path)
    {
        auto* button = Object(std::string(Buttons) + std::string(path)).GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
    }
    static bool Shown(engine::Handle<engine::SceneObject>& pivot) { return pivot->ActiveInHierarchy(); }
    static void Unlock(Achievement::Category category)
    {
        Achievement::FindAchievementByCategory(category)->state = Achievement::State::UNLOCKED;
    }

    void SlideOutAndInAt(engine::DateTime when)
    {
        Menu::SetState(Menu::State::FrontPage);
        Step(40);
        engine::WallClock::SetFixed(when);
        ShowOnBoard();
    }

    FakeShop shop;
};

} // namespace

// Shop, trunk and achievement list lead on only from the travel board; the trunk opened there leaves
// the board, so the achievements tapped after it stay shut.
TEST_F(StatusBarButtons, ShopTrunkAndAchievementsActOnlyOnTheBoard)
{
    using S = Menu::State;
    const struct {
        S state;
        bool acts;
    } cases[] = {{S::Overview_Travel, true}, {S::Travel, false}, {S::CityArrival, false}, {S::FrontPage, false},
        {S::Question, false}};
    ShowOnBoard();
    for (const auto& c : cases) {
        Menu::SetState(c.state);
        Step();
        Bar().pivotTrunkExclamation->SetActive(true);
        Bar().pivotShopExclamation->SetActive(true);
        Bar().animInventoryButton->Stop();
        const int opened = shop.mainShop;
        Tap("PIVOT_SHOP/ANIM/FRAME");
        Tap("PIVOT_INVENTORY/ANIM/FRAME");
        Tap("PIVOT_ACHIEVEMENTS/ANIM/FRAME");
        EXPECT_EQ(shop.mainShop, opened + (c.acts ? 1 : 0)) << int(c.state);
        EXPECT_EQ(Shown(Bar().pivotShopExclamation), !c.acts) << int(c.state);
        EXPECT_EQ(Bar().pivotTrunkExclamation->ActiveSelf(), !c.acts) << int(c.state);
        EXPECT_EQ(Bar().animInventoryButton->IsPlaying("gamestate_inventory_idle"), c.acts) << int(c.state);
        EXPECT_EQ(Menu::GetState(), c.acts ? S::Inventory : c.state) << int(c.state);
    }
    Menu::SetState(S::Overview_Travel);
    Step();
    Tap("PIVOT_ACHIEVEMENTS/ANIM/FRAME");
    EXPECT_EQ(Menu::GetState(), S::AchievementList);
}

// The coin and token offers open wherever the mini shop may, never in the tutorial's first part.
TEST_F(StatusBarButtons, CoinAndTokenOffersOpenOnlyWhereTheMiniShopMay)
{
    using S = Menu::State;
    const struct {
        S state;
        bool firstTutorialPart;
        bool opens;
    } cases[] = {{S::Overview_Travel, false, true}, {S::Overview_Travel, true, false}, {S::Travel, false, true},
        {S::CityArrival, false, true}, {S::FrontPage, false, false}, {S::Question, false, false},
        {S::CutScene, false, false}};
    ShowOnBoard();
    for (const auto& c : cases) {
        Page_Tutorial::isInProgress = c.firstTutorialPart;
        GameState::stage = c.firstTutorialPart ? GameState::Stage::TUTORIAL_STAGE1 : GameState::Stage::NOT_STARTED;
        Menu::SetState(c.state);
        const int coins = shop.coinMenu;
        const int tokens = shop.tokenMenu;
        Tap("PIVOT_MONEY/ANIM/FRAME");
        Tap("PIVOT_TOKENS/ANIM/FRAME");
        Tap("PIVOT_LEVELS/SPR_XP");
        EXPECT_EQ(shop.coinMenu, coins + (c.opens ? 1 : 0)) << int(c.state) << c.firstTutorialPart;
        EXPECT_EQ(shop.tokenMenu, tokens + (c.opens ? 1 : 0)) << int(c.state) << c.firstTutorialPart;
    }
}

// Each frame the badges follow the unclaimed achievements and the daily gift where exclamations show,
// and are hidden everywhere else.
TEST_F(StatusBarButtons, BadgesFollowTheUnclaimedAchievementsAndTheGiftEveryFrame)
{
    ShowOnBoard();
    Achievement::FindAchievementByCategory(Achievement::Category::VISIT_NORTHAMERICA)->state =
        Achievement::State::CLAIMED;
    Step();
    EXPECT_FALSE(Shown(Bar().pivotAchievementExclamation)) << "a claimed entry waits for nothing";
    EXPECT_FALSE(Shown(Bar().pivotShopExclamation));

    Unlock(Achievement::Category::VISIT_EUROPE);
    Unlock(Achievement::Category::OH_DEAR);
    shop.giftReady = true;
    using S = Menu::State;
    for (const S state : {S::Overview_Travel, S::Travel, S::CityArrival, S::FrontPage, S::Question, S::Overview_Travel}) {
        const bool exclamations = state == S::Overview_Travel || state == S::Travel || state == S::CityArrival;
        Menu::SetState(state);
        Step();
        EXPECT_EQ(Bar().pivotAchievementExclamation->ActiveSelf(), exclamations) << int(state);
        EXPECT_EQ(Bar().pivotShopExclamation->ActiveSelf(), exclamations) << int(state);
    }
    EXPECT_EQ(Bar().labelAchievementCount->Text(), "2");
    shop.giftReady = false;
    Step();
    EXPECT_FALSE(Bar().pivotShopExclamation->ActiveSelf());
}

// The shop note comes with the first slide-in that finds the gift waiting, then at most once per two
// minutes of slide-ins; one sooner shows only the badge.
TEST_F(StatusBarButtons, TheShopNoteShowsAtMostOncePerTwoMinutes)
{
    const engine::DateTime start = engine::WallClock::Now();
    ShowOnBoard();
    EXPECT_FALSE(Bar().pivotShopNote->ActiveSelf()) << "no gift waiting";
    shop.giftReady = true;

    const struct {
        int seconds; // since the start
        bool note;
    } cases[] = {{10, true}, {10 + 119, false}, {10 + 120, true}, {10 + 121, false}, {10 + 300, true}};
    int notes = 0;
    for (const auto& c : cases) {
        SlideOutAndInAt(start.AddSeconds(c.seconds));
        notes += c.note ? 1 : 0;
        EXPECT_TRUE(Bar().pivotShopExclamation->ActiveSelf()) << c.seconds;
        EXPECT_EQ(Bar().pivotShopNote->ActiveSelf(), c.note) << c.seconds;
        EXPECT_EQ(sounds.Count("SND_GIFT_NOTE"), notes) << c.seconds;
    }
}

// In the tutorial's second part the bar first shows coins alone; the note brings the gem counter in.
TEST_F(StatusBarButtons, TheShopNotePhasesTheGemCounterIn)
{
    Page_Tutorial::isInProgress = true;
    GameState::stage = GameState::Stage::TUTORIAL_STAGE2;
    shop.giftReady = true;
    ShowOnBoard();
    EXPECT_EQ(Page_GameState::currentPhase, 1);
    EXPECT_TRUE(Page_GameState::showGemsUI);
    EXPECT_TRUE(Bar().pivotShopNote->ActiveSelf());
    Step(40);
    EXPECT_TRUE(Object("GameState/ANIM/PIVOT_GEMS").ActiveSelf());
}
