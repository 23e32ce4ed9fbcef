/*
 * Runs the gift screen with the status bar beside it, from the product table to the booked reward.
 * A gift comes in through the LevelUp state, Page_Gift::ShowGift or the gift hook, and the screen
 * then moves through its modes: opening, perhaps a present to unwrap, the product, closing,
 * closed. The tests advance it with StepUntil and act through OnUnwrap, OnDoubleUp and OnClaim,
 * which count only in the right mode. Icons carry the amounts and book them on arrival, so
 * balances are compared after the claim has had frames to run. Pages, game state and hooks are
 * static and shared between tests.
 */
#include "core/PagesFixture.h"

#include "RecordingSounds.h"

#include "characters/CharacterComponents.h"
#include "characters/GiftItem.h"
#include "progression/BarFixture.h"
#include "progression/Page_GameState.h"
#include "progression/Page_Gift.h"
#include "progression/ProgressionComponents.h"

#include "core/AdHooks.h"
#include "core/GiftHooks.h"

#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"


using namespace game;

namespace {

using T = Gift::Type;
using Mode = Page_Gift::Mode;

// A video page whose next video ends as told.
class FakeAds final : public AdHooks {
public:
    bool IsShowingAd() override { return false; }
    // A ready video is what lets the double-up button appear.
    bool IsVideoReady() override { return true; }
    void ShowVideo() override { ++shown; }
    // The video counts as done as soon as it has been shown, so no frames are spent on playback.
    // The counter is not set back, so a new offer needs a new object.
    bool IsDone() override { return shown > 0; }
    Result GetResult() override { return result; }
    bool IsSupported() override { return true; }
    bool IsOfferwallConnected() override { return false; }

    Result result = Result::FINISHED_OK;
    int shown = 0;
};

// The shipped status bar and gift screen, taken from the main scene with the settings, under a menu
// whose only pages are those two.
class GiftScreen : public CoreFixture {
protected:
    GiftScreen()
    {
        // Page and game state are static and outlive a test, so they are cleared before the scene
        // is built.
        Page_GameState::Reset();
        Page_Gift::Reset();
        GameState::Reset();
        RegisterCharacterComponents();
        RegisterProgressionComponents();
        Hook<SoundHooks>::Set(&sounds);
        Runtime().Scenes().AddToBuild("Gift", [](engine::Scene& scene) { Build(scene); });
    }
    void SetUp() override
    {
        // Loading is done in SetUp because GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        ASSERT_NE(Runtime().Scenes().LoadScene("Gift"), nullptr);
        Analytics::Init(std::make_unique<pages::RecordingAnalytics>(events));
        Step();
        ASSERT_NE(Page_Gift::instance, nullptr);
    }
    ~GiftScreen() override
    {
        // The runtime goes down first, while the pages' statics are still in place; the resets
        // then clear them for the next test. The sounds and events it was given are members, which
        // C++ destroys only after this body.
        runtime.reset();
        Page_GameState::Reset();
        Page_Gift::Reset();
        GameState::Reset();
    }

    static Page_Gift& Screen() { return *Page_Gift::instance; }

    // Frames until the screen reaches the mode; false after 20 s.
    bool StepUntil(Mode mode)
    {
        // 1200 frames for 20 seconds means 60 frames a second. The mode is tested before stepping,
        // so waiting for the mode the screen is already in returns at once; the action before the
        // wait must have moved it on.
        for (int frame = 0; frame < 1200; ++frame) {
            if (Screen().mode == mode)
                return true;
            Step();
        }
        return Screen().mode == mode;
    }

    bool Shown(const engine::Handle<engine::SceneObject>& object) const { return object && object->ActiveInHierarchy(); }

    std::vector<GiftItem*> Icons() const
    {
        std::vector<GiftItem*> icons;
        // Children are taken in table order and those without a GiftItem are passed over. The spot
        // test relies on this order.
        for (const engine::Node* child : Screen().pivotGiftTable->GetNode().Children())
            if (auto* item = child->Object().GetComponent<GiftItem>())
                icons.push_back(item);
        return icons;
    }

    static std::string Subtitle() { return Page_GameState::instance->labelMessageSubtitle->Text(); }

    pages::Events events;
    RecordingSounds sounds;

private:
    static void Build(engine::Scene& scene)
    {
        bar::BuildShippedPages(scene, {{"Page_GameState", -1}, {"Page_Gift", int(Menu::State::LevelUp)}});
    }
};

// One gift as count icons worth amount each: 10 coin icons of 100 make 1,000.
struct Row {
    T type;
    int count;
    int amount;
};

struct ProductCase {
    std::string name;
    int factor;
    std::vector<Row> gifts;
    std::string subtitleKey;
};

} // namespace

TEST(GiftProducts, EachProductGivesItsGiftsAtItsFactor)
{
    // The factor multiplies the number of icons and leaves the worth of each: star_reward doubled
    // goes from 10 to 20 coin icons of 100. For an offer wall product the text after ten
    // characters is the amount, with 1 when it is no number: "x_offerwall_5" leaves "l_5" and
    // gives 1 gem.
    const std::vector<ProductCase> cases {
        {"star_reward", 1, {{T::GOLDCOINS, 10, 100}, {T::TOKENS, 3, 1}}, "star_reward"},
        {"star_reward", 2, {{T::GOLDCOINS, 20, 100}, {T::TOKENS, 6, 1}}, "star_reward"},
        {"daily_gift", 1, {{T::GOLDCOINS, 15, 100}, {T::TOKENS, 5, 1}}, "daily_gift"},
        {"bonus_gift", 1, {{T::GOLDCOINS, 50, 200}, {T::GEMS, 2, 1}}, "bonus_gift"},
        {"offerwall_7", 1, {{T::GEMS, 1, 7}}, "you_earned"},
        {"offerwall_7", 2, {{T::GEMS, 2, 7}}, "you_earned"},
        {"offerwall_many", 1, {{T::GEMS, 1, 1}}, "you_earned"},
        // Only the name's first ten characters are skipped, wherever "offerwall_" stands.
        {"x_offerwall_5", 1, {{T::GEMS, 1, 1}}, "you_earned"},
        {"offerwall", 1, {}, ""},
        {"gem_pack", 1, {}, ""},
    };
    for (const auto& c : cases) {
        const auto gifts = Page_Gift::GiftsOfProduct(c.name, c.factor);
        // The sizes must match before the loop, which indexes both lists by the same number.
        ASSERT_EQ(gifts.size(), c.gifts.size()) << c.name;
        for (size_t i = 0; i < gifts.size(); ++i) {
            EXPECT_EQ(gifts[i].type, c.gifts[i].type) << c.name << " " << i;
            EXPECT_EQ(gifts[i].count, c.gifts[i].count) << c.name << " " << i;
            EXPECT_EQ(gifts[i].amount_per_count, c.gifts[i].amount) << c.name << " " << i;
        }
        EXPECT_EQ(Page_Gift::SubtitleKey(c.name), c.subtitleKey) << c.name;
    }
}

TEST_F(GiftScreen, PreparingWritesTheRewardTextAndScalesTheIconsByTheirNumber)
{
    // 50 coin icons and 2 gem icons make 52, and 50 times 200 gives the 10,000 in the text. The
    // scale comes to 3.2 / 52^0.33, about 0.87.
    Screen().PrepareProduct("bonus_gift", 1);
    const auto& gifts = Screen().gifts;
    const std::string text = gifts[0].GetString(true) + " + " + gifts[1].GetString(true);
    EXPECT_EQ(Screen().txtLevelReward->Text(), text);
    EXPECT_EQ(Screen().txtLevelRewardBG->Text(), text);
    EXPECT_NE(text.find("10,000"), std::string::npos) << text;
    EXPECT_EQ(Screen().totalGiftItems, 52);
    EXPECT_NEAR(Screen().scale, 3.2f / std::pow(52.0f, 0.33f), 1e-5f);
    // With no icons the same formula would divide by zero, so the scale is 1.
    Screen().PrepareProduct("gem_pack", 1);
    EXPECT_EQ(Screen().totalGiftItems, 0);
    EXPECT_EQ(Screen().txtLevelReward->Text(), "");
    EXPECT_EQ(Screen().scale, 1);
}

// The level-up reward from the menu state to the arrival checks: the present bounces until it is
// unwrapped, the icons book on arrival, and the level rises only once the panel has closed.
TEST_F(GiftScreen, TheLevelUpRewardIsUnwrappedClaimedAndRaisesTheLevelOnlyAfterTheClose)
{
    GameState::level = 3;
    // 479 seconds are reported as "7": whole minutes, rounded down.
    GameState::secondsPlayed = 7 * 60 + 59;
    const int money = GameState::GetMoney();
    const int tokens = GameState::GetNumTokens();
    Menu::SetState(Menu::State::LevelUp);
    ASSERT_EQ(events.Count("level_complete"), 1);
    EXPECT_EQ(events.lastParameters,
        (std::vector<std::pair<std::string, std::string>> {{"level_index", "3"}, {"play_time", "7"}}));
    EXPECT_EQ(Screen().mode, Mode::OPENING);
    ASSERT_TRUE(StepUntil(Mode::SHOWING_PRESENT));
    EXPECT_TRUE(Shown(Screen().pivot));
    EXPECT_TRUE(Screen().cam3DUI->Enabled());
    EXPECT_FALSE(Shown(Screen().btnClaim));
    // The present is still wrapped, so this claim must do nothing; the single claim_gift counted
    // further down confirms it.
    Page_Gift::OnClaim();
    sounds.played.clear();
    // 192 frames cover two bounces of 1.6 seconds each. The sounds were cleared just before, so
    // only these are counted.
    Step(int(1.6f * 60 * 2));
    EXPECT_EQ(Screen().mode, Mode::SHOWING_PRESENT);
    EXPECT_EQ(sounds.Count("SND_SHOP_PRESENT_JUMP"), 2);
    EXPECT_EQ(sounds.Count("SND_SHOP_PRESENT_LAND"), 2);

    Screen().OnUnwrap();
    EXPECT_EQ(Screen().mode, Mode::UNWRAPPING);
    ASSERT_TRUE(StepUntil(Mode::SHOWING_PRODUCT));
    EXPECT_EQ(sounds.Count("SND_SHOP_PRESENT_LAND"), 2) << "the bounce stops with the unwrapping";
    EXPECT_EQ(Icons().size(), 13u);
    EXPECT_TRUE(Shown(Screen().btnClaim));
    EXPECT_FALSE(Shown(Screen().btnDoubleUp)) << "no video is ready without an ad gateway";
    EXPECT_EQ(Subtitle(), "LEVEL REWARD");

    // The second call stands for a double tap and must neither log nor book again.
    Page_Gift::OnClaim();
    Page_Gift::OnClaim();
    EXPECT_EQ(events.Count("claim_gift"), 1);
    EXPECT_EQ(events.lastParameters, (std::vector<std::pair<std::string, std::string>> {{"product", "star_reward"}}));
    // The 90 frames let the icons arrive: 10 of 100 coins and 3 of one token.
    Step(90);
    EXPECT_EQ(Screen().mode, Mode::CLOSING);
    EXPECT_EQ(GameState::GetMoney(), money + 1000);
    EXPECT_EQ(GameState::GetNumTokens(), tokens + 3);
    EXPECT_EQ(GameState::level, 3) << "the level waits for the panel's close";
    ASSERT_TRUE(StepUntil(Mode::CLOSED));
    EXPECT_EQ(GameState::level, 4);
    EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival));
    EXPECT_FALSE(Screen().Object().ActiveSelf());
    EXPECT_FALSE(Screen().cam3DUI->Enabled());
}

// 26 icons after a doubled level-up: the first 15 on the fixed spots, the rest scattered near the centre.
TEST_F(GiftScreen, AFinishedVideoDoublesTheGiftAndItsIconsTakeTheSpotsInOrder)
{
    // The hook keeps a pointer to this local, so it has to be reset before the test ends.
    FakeAds ads;
    Hook<AdHooks>::Set(&ads);
    // With true as the third argument the product appears without OnUnwrap, unlike the level-up
    // reward.
    Page_Gift::ShowGift("star_reward", false, true, 1, true, true);
    ASSERT_TRUE(StepUntil(Mode::SHOWING_PRODUCT));
    ASSERT_TRUE(Shown(Screen().btnDoubleUp));
    Screen().OnDoubleUp();
    // The second press must not start another video; ads.shown stays at 1.
    Screen().OnDoubleUp();
    EXPECT_EQ(ads.shown, 1);
    EXPECT_EQ(events.Count("double_up"), 1);
    EXPECT_EQ(events.Count("show_ad"), 1);
    EXPECT_EQ(events.lastParameters, (std::vector<std::pair<std::string, std::string>> {{"reward_type", "double"}}));
    ASSERT_TRUE(StepUntil(Mode::SHOWING_PRODUCT));
    EXPECT_EQ(Screen().lastFactor, 2);
    EXPECT_FALSE(Shown(Screen().btnDoubleUp)) << "a doubled gift offers no second double-up";
    EXPECT_EQ(Subtitle(), "LEVEL REWARD x 2");
    // The icons need time to reach their places before positions are compared.
    Step(60);
    const auto icons = Icons();
    ASSERT_EQ(icons.size(), 26u);
    EXPECT_EQ(std::count_if(icons.begin(), icons.end(), [](auto* i) { return i->type == T::GOLDCOINS; }), 20);
    for (size_t k = 0; k < icons.size(); ++k) {
        const engine::Vec3 at = icons[k]->GetNode().LocalPosition();
        // The first NumSpots icons go in order to positions scaled by 35; the later ones only have
        // to lie within 350 of the centre.
        if (k < Page_Gift::NumSpots)
            EXPECT_LT(engine::math::Distance(at, Screen().positions[k] * 35.0f), 0.01f) << k;
        else
            EXPECT_LE(engine::math::Length(at), 350.01f) << k;
    }
    Hook<AdHooks>::Reset();
}

TEST_F(GiftScreen, AVideoThatDoesNotFinishBringsTheSameGiftBackWithTheOfferAgain)
{
    for (const auto result : {AdHooks::Result::SKIPPED, AdHooks::Result::FAILED, AdHooks::Result::NONE}) {
        FakeAds ads;
        ads.result = result;
        Hook<AdHooks>::Set(&ads);
        Page_Gift::ShowGift("daily_gift", true, true, 1, true, false);
        ASSERT_TRUE(StepUntil(Mode::SHOWING_PRODUCT));
        Screen().OnDoubleUp();
        Step();
        ASSERT_TRUE(StepUntil(Mode::SHOWING_PRODUCT));
        EXPECT_EQ(Screen().lastFactor, 1) << int(result);
        // daily_gift has 15 coin icons and 5 token icons, and 20 shows that nothing was doubled.
        EXPECT_EQ(Screen().totalGiftItems, 20) << int(result);
        EXPECT_TRUE(Shown(Screen().btnDoubleUp)) << int(result);
        // The gift is claimed and closed so that the next result starts from a closed screen. The
        // hook is then reset before this round's ads object goes out of scope.
        Page_Gift::OnClaim();
        ASSERT_TRUE(StepUntil(Mode::CLOSED));
        Hook<AdHooks>::Reset();
    }
}

// From the shop: the banner first names the purchase, then what was earned; one icon carries all 7 gems.
TEST_F(GiftScreen, AnOfferWallRewardFromTheShopSkipsThePresentAndBooksItsGemsInOneIcon)
{
    const int gems = GameState::GetNumGems();
    // The call goes through the hook that other modules use, not through the page.
    Hook<GiftHooks>::Get()->ShowGift("offerwall_7", true, true, 1, false, false);
    Step();
    EXPECT_EQ(Subtitle(), "PURCHASE COMPLETE");
    ASSERT_TRUE(StepUntil(Mode::SHOWING_PRODUCT));
    EXPECT_EQ(Subtitle(), "YOU EARNED");
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_EQ(Icons()[0]->amount, 7);
    Page_Gift::OnClaim();
    ASSERT_TRUE(StepUntil(Mode::CLOSED));
    EXPECT_EQ(GameState::GetNumGems(), gems + 7);
    EXPECT_TRUE(Screen().Object().ActiveSelf()) << "opened without a state of its own, it stays up";
    EXPECT_FALSE(Screen().cam3DUI->Enabled());
}

// German capitals keep their umlauts.
TEST_F(GiftScreen, TheBannerCapitalisesAccentedLetters)
{
    ASSERT_TRUE(engine::Localization::SetCurrentLanguage("de"));
    Page_Gift::ShowGift("daily_gift", true, true, 1, false, false);
    // A conversion that handles only ASCII letters would leave the "ä" small.
    ASSERT_TRUE(StepUntil(Mode::SHOWING_PRODUCT));
    EXPECT_EQ(Subtitle(), "TÄGLICHES GESCHENK");
}

// A product outside the table and a gift whose icon template is missing book nothing, and the claim
// still leaves.
TEST_F(GiftScreen, WhatHasNoIconsBooksNothing)
{
    engine::SceneObject::Destroy(Screen().pivotTemplateFolder->GetNode().Find("GEM")->Object());
    // The frame lets the destruction take effect before a gift needs the template.
    Step();
    const int money = GameState::GetMoney();
    const int gems = GameState::GetNumGems();
    for (const char* product : {"gem_pack", "bonus_gift"}) {
        Page_Gift::ShowGift(product, false, true, 1, false, false);
        ASSERT_TRUE(StepUntil(Mode::SHOWING_PRODUCT)) << product;
        Page_Gift::OnClaim();
        ASSERT_TRUE(StepUntil(Mode::CLOSED)) << product;
        EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival));
    }
    // Only bonus_gift's coins arrive, 50 times 200. Its 2 gems have no template, hence no icons,
    // and nothing is booked from the gift list itself.
    EXPECT_EQ(GameState::GetMoney(), money + 10000);
    EXPECT_EQ(GameState::GetNumGems(), gems);
}
