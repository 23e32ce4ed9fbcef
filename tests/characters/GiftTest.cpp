/*
 * Checks gifts in two forms. A Gift is made from a short code or from a type with two factors, and
 * its value is turned into text or booked to the game state at once. A GiftItem is an icon in the
 * scene that books its amount only when its flight ends. The game state keeps running totals, so
 * the test that flies several icons resets it before each one.
 */
#include "PickupFixture.h"

#include "characters/GiftItem.h"

#include "core/Gift.h"
#include "core/Utils.h"

#include "engine/platform/Localization.h"

using namespace game;
using T = Gift::Type;

namespace {

class GiftTest : public PickupFixture {};

TEST_F(GiftTest, CodesPickTypeAndValue)
{
    // The letter picks the family, in upper or lower case, and the number the type within it: 1000
    // is green coins, but 1001 is gold again. A missing or unreadable number counts as 1, a
    // negative one is kept, and an unknown letter still keeps its number.
    struct Case {
        const char* code;
        T type;
        int value;
    };
    const Case cases[] = {
        {"c500", T::GOLDCOINS, 500}, {"c1000", T::GREENCOINS, 1000}, {"c1001", T::GOLDCOINS, 1001},
        {"c10000", T::BANKNOTES, 10000}, {"T10", T::TOKENROLLS, 10}, {"t100", T::SUPERTOKENS, 100},
        {"t", T::TOKENS, 1}, {"g10", T::DIAMONDS, 10}, {"g2", T::GEMS, 2}, {"cabc", T::GOLDCOINS, 1},
        {"x5", T::UNKNOWN, 5}, {"C-3", T::GOLDCOINS, -3},
    };
    for (const Case& c : cases) {
        const Gift gift(c.code, "Reward");
        EXPECT_EQ(gift.type, c.type) << c.code;
        EXPECT_EQ(gift.Value(), c.value) << c.code;
        EXPECT_EQ(gift.amount_per_count, 1) << c.code;
        EXPECT_EQ(gift.name, "Reward");
    }
}

TEST_F(GiftTest, TextWithAndWithoutCurrency)
{
    engine::Localization::Load({{"key", "en"}, {"x_coins", "{0} coins"}, {"x_tokens", "{0} tokens"}, {"x_gems", "{0} gems"}});
    engine::Localization::SetCurrentLanguage("en");
    // The value is the product of both factors, 10 * 100, written with a thousands separator.
    EXPECT_EQ(Gift(T::GOLDCOINS, 10, 100, "").GetString(false), "1,000");
    EXPECT_EQ(Gift(T::BANKNOTES, 1, 12000, "").GetString(true), "12,000 coins");
    EXPECT_EQ(Gift("t3", "").GetString(true), "3 tokens");
    EXPECT_EQ(Gift("g10", "").GetString(true), "10 gems");
    EXPECT_EQ(Gift("x5", "").GetString(true), "");
    EXPECT_EQ(Gift("x5", "").GetString(false), "5");
    // With currency a connection has no text, not even its name, whereas an item shows its name in
    // place of an amount.
    EXPECT_EQ(Gift(T::CONNECTION, 1, 1, "Route").GetString(true), "");
    const Gift item(T::ITEM, 2, 3, "A hat");
    EXPECT_EQ(item.GetString(true), "A hat");
    EXPECT_EQ(item.GetString(false), "6");
}

TEST_F(GiftTest, BookingFollowsTheGroup)
{
    Gift(T::SILVERCOINS, 2, 50, "").AddToGameState();
    Gift("t2", "").AddToGameState();
    Gift("g10", "").AddToGameState();
    // These types must book nothing; a stray 7 would show in the totals below, which come from 2 *
    // 50 coins, 2 tokens and 10 gems.
    for (const T nothing : {T::UNKNOWN, T::ITEM, T::CONNECTION, T::NUM_TYPES})
        Gift(nothing, 1, 7, "").AddToGameState();
    EXPECT_EQ(GameState::GetMoney(), 100);
    EXPECT_EQ(GameState::GetNumTokens(), 2);
    EXPECT_EQ(GameState::GetNumGems(), 10);
}

class GiftItemTest : public PickupFixture {
protected:
    GiftItem& Icon(T type, int amount)
    {
        engine::SceneObject& icon = engine::SceneObject::Create("Icon");
        GiftItem& item = icon.AddComponent<GiftItem>();
        item.type = type;
        item.amount = amount;
        return item;
    }
};

TEST_F(GiftItemTest, FlightBooksOnArrivalWithItsSound)
{
    // Unlike a Gift from the code g10, a flying icon of diamonds books no gems and plays no sound.
    struct Case {
        T type;
        const char* sound;
        int money, tokens, gems;
    };
    const Case cases[] = {
        {T::GEMS, "SND_TOKEN_INCREASE", 0, 0, 4},
        {T::TOKENS, "SND_TOKEN_INCREASE", 0, 4, 0},
        {T::GOLDCOINS, "SND_COIN_CASH", 4, 0, 0},
        {T::DIAMONDS, nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GameState::Reset();
        sound.played.clear();
        GiftItem& item = Icon(c.type, 4);
        // Taken before the flight because the component is gone from its object after arrival, so
        // item must not be used from then on.
        engine::SceneObject& object = item.Object();
        item.FlyToPurse();
        StepSeconds(GiftItem::FlightSeconds - 0.1f);
        EXPECT_EQ(GameState::GetMoney() + GameState::GetNumTokens() + GameState::GetNumGems(), 0);
        StepSeconds(0.2f);
        EXPECT_EQ(GameState::GetMoney(), c.money);
        EXPECT_EQ(GameState::GetNumTokens(), c.tokens);
        EXPECT_EQ(GameState::GetNumGems(), c.gems);
        EXPECT_EQ(sound.played, c.sound ? std::vector<std::string> {c.sound} : std::vector<std::string> {});
        EXPECT_FALSE(object.ActiveSelf());
        EXPECT_EQ(object.GetComponent<GiftItem>(), nullptr);
    }
}

TEST_F(GiftItemTest, InterruptedFlightBooksNothing)
{
    GiftItem& item = Icon(T::GOLDCOINS, 100);
    item.FlyToPurse();
    Step(5);
    // Switching the icon off ends the flight for good: switching it on again neither resumes nor
    // books it.
    item.Object().SetActive(false);
    StepSeconds(1);
    item.Object().SetActive(true);
    StepSeconds(1);
    EXPECT_EQ(GameState::GetMoney(), 0);
}

TEST_F(GiftItemTest, ExplodeEasesToTheTargetAfterTheDelay)
{
    GiftItem& item = Icon(T::GOLDCOINS, 1);
    item.Explode(engine::Vec3(100, 50, 0), 0.5f);
    // The delay has just run out here, so only the very start of the movement is tolerated; at 1.3
    // seconds the icon has to be on its target.
    StepSeconds(0.5f);
    EXPECT_NEAR(item.GetNode().LocalPosition().x, 0, 2);
    StepSeconds(0.2f);
    EXPECT_GT(item.GetNode().LocalPosition().x, 80); // an exponential ease-out is most of the way early
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(item.GetNode().LocalPosition().y, 50);
}

} // namespace
