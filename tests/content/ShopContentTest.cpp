#include "progression/Page_Gift.h"

#include "core/TranslationTable.h"

#include "engine/platform/Localization.h"
#include "engine/scene/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace {

using nlohmann::json;

json Load(const std::string& path)
{
    const auto text = engine::Resources::LoadText(path);
    EXPECT_TRUE(text) << path;
    return json::parse(text.value_or("{}"));
}

const json* Child(const json& parent, std::string_view name)
{
    const auto children = parent.find("children");
    if (children == parent.end())
        return nullptr;
    for (const auto& child : *children)
        if (child.value("name", "") == name)
            return &child;
    return nullptr;
}

// The object at a slash path below the page; null when a step is missing.
const json* At(const json& page, std::string_view path)
{
    const json* at = &page;
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        at = Child(*at, path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
    }
    return at;
}

const json* Component(const json& object, std::string_view type)
{
    const auto components = object.find("components");
    if (components == object.end())
        return nullptr;
    for (const auto& component : *components)
        if (component.value("type", "") == type)
            return &component;
    return nullptr;
}

struct Main {
    json scene = Load("scenes/Main");
    const json* menu = nullptr;
    const json* pages = nullptr;
    Main()
    {
        for (const auto& object : scene["objects"])
            if (object.value("name", "") == "Menu")
                menu = &object;
        pages = menu ? Child(*menu, "PAGES") : nullptr;
    }
    const json& Page(std::string_view name) const
    {
        static const json none;
        const json* page = pages ? Child(*pages, name) : nullptr;
        return page ? *page : none;
    }
    std::string Slot(int state) const
    {
        const json& slot = (*Component(*menu, "Menu"))["pages"][size_t(state)];
        return slot.is_string() ? slot.get<std::string>() : "";
    }
};

// The clip names an object's animation lists.
std::set<std::string> Clips(const json& object)
{
    std::set<std::string> names;
    if (const json* anim = Component(object, "Animation"))
        for (const auto& clip : anim->value("clips", json::array()))
            names.insert(Load(clip.get<std::string>()).value("name", ""));
    return names;
}

void WalkOffers(const json& object, std::vector<json>& out)
{
    if (const json* item = Component(object, "AutoShopItem"))
        out.push_back(*item);
    for (const auto& child : object.value("children", json::array()))
        WalkOffers(child, out);
}

void WalkKinds(const json& object, std::set<std::string>& out)
{
    if (const json* label = Component(object, "AutoLabel"))
        out.insert(label->value("kind", ""));
    for (const auto& child : object.value("children", json::array()))
        WalkKinds(child, out);
}

} // namespace

// The page finds its pieces by these fields; a missing one switches that piece off.
TEST(ShopContent, EveryFieldOfTheShopNamesAnObjectAndItsClipsExist)
{
    const Main main;
    const json& shop = main.Page("Page_Shop");
    ASSERT_FALSE(shop.is_null());
    EXPECT_EQ(main.Slot(24), "PAGES/Page_Shop");
    const json* fields = Component(shop, "Page_Shop");
    ASSERT_NE(fields, nullptr);
    for (const char* field : {"anim", "animMini", "pivotMini", "pivotMiniCoins", "pivotMiniTokens",
             "pivotMiniCoinsNotReady", "pivotMiniTokensNotReady", "pivotMediShop", "pivotMediCoins", "pivotMediTokens",
             "pivotMediCoinsNotReady", "pivotMediTokensNotReady", "pivotMainShop", "pivotBanner", "pivotMainMenu",
             "scrollView", "pivotDailyGift", "animDailyGift", "pivotDailyGiftExclamation", "labelDailyGiftTimer",
             "btnExit", "cam3DUI"}) {
        const std::string path = fields->value(field, "");
        EXPECT_NE(At(shop, path), nullptr) << field << " " << path;
    }
    EXPECT_NE(Component(*At(shop, fields->value("scrollView", "")), "ScrollView"), nullptr);
    EXPECT_NE(Component(*At(shop, fields->value("labelDailyGiftTimer", "")), "AutoLabel"), nullptr);

    const auto has = [](const std::set<std::string>& clips, std::initializer_list<const char*> names) {
        for (const char* name : names)
            EXPECT_TRUE(clips.count(name)) << name;
    };
    has(Clips(*At(shop, fields->value("animMini", ""))),
        {"shop_mini_off", "shop_mini_open", "shop_mini_close", "shop_mini_wiggle"});
    has(Clips(*At(shop, fields->value("anim", ""))),
        {"shop_off", "shop_off_medi", "shop_open", "shop_open_medi", "shop_close"});
    has(Clips(*At(shop, fields->value("animDailyGift", ""))),
        {"levelup_present_show", "levelup_present_off", "levelup_present_idle_noloop"});

    const json* camera = Component(*At(shop, "cam3DUI"), "Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ((*camera)["cullingMask"], json::array({"3DUI"}));
    std::set<std::string> kinds;
    WalkKinds(shop, kinds);
    for (const char* kind : {"TimeToDailyGift", "CoinVideoReward", "TokenVideoReward"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
}

TEST(ShopContent, OffersArePricedAndEveryGiftScreenProductIsOneTheScreenPays)
{
    const Main main;
    std::vector<json> offers;
    WalkOffers(main.Page("Page_Shop"), offers);
    ASSERT_GE(offers.size(), 8u);
    bool daily = false;
    int coinOffers = 0;
    int tokenOffers = 0;
    for (const json& entry : offers) {
        const json* offer = &entry;
        const std::string product = offer->value("productID", "");
        if (product == "daily_gift") {
            daily = true;
            EXPECT_EQ(offer->value("gemPrice", -1), 0);
            EXPECT_FALSE(game::Page_Gift::GiftsOfProduct(product, 1).empty());
            continue;
        }
        EXPECT_GT(offer->value("gemPrice", 0), 0) << product;
        if (offer->value("showGiftScreen", false)) {
            EXPECT_FALSE(game::Page_Gift::GiftsOfProduct(product, 1).empty()) << product;
            continue;
        }
        const int coins = offer->value("coinValue", 0);
        const int tokens = offer->value("tokenValue", 0);
        EXPECT_GT(coins + tokens, 0) << product;
        EXPECT_GE(std::min(coins, tokens), 0) << product;
        coinOffers += coins > 0;
        tokenOffers += tokens > 0;
    }
    EXPECT_TRUE(daily);
    EXPECT_EQ(coinOffers, 3);
    EXPECT_EQ(tokenOffers, 3);
}

TEST(ShopContent, TheRatePromptHasItsClipsAndFourButtons)
{
    const Main main;
    const json& prompt = main.Page("Page_RateTheGame");
    ASSERT_FALSE(prompt.is_null());
    EXPECT_EQ(main.Slot(28), "PAGES/Page_RateTheGame");
    const json* anim = At(prompt, Component(prompt, "Page_RateTheGame")->value("anim", ""));
    ASSERT_NE(anim, nullptr);
    const std::set<std::string> clips = Clips(*anim);
    for (const char* name : {"popup_open", "popup_close", "popup_off"})
        EXPECT_TRUE(clips.count(name)) << name;
    std::set<std::string> messages;
    for (const char* name : {"BTN_OK", "BTN_SUPPORT", "BTN_DONTASK", "BTN_NOTNOW"}) {
        const json* button = At(*anim, std::string("CARD/") + name);
        ASSERT_NE(button, nullptr) << name;
        messages.insert((*Component(*button, "Button"))["onClick"][0].value("message", ""));
    }
    EXPECT_EQ(messages, (std::set<std::string> {"OnOK", "OnSupport", "OnDontAskAgain", "OnExit"}));
}

TEST(ShopContent, SettingsKeysSoundsAndTheMixerSnapshotExist)
{
    const Main main;
    json settings;
    for (const auto& object : main.scene["objects"])
        if (object.value("name", "") == "GameSettings")
            settings = *Component(object, "GameSettings");
    EXPECT_EQ(settings.value("coinWatchVideoReward", 0), 400);
    EXPECT_GT(settings.value("tokenWatchVideoReward", 0), 0);
    EXPECT_EQ(settings.value("urlAppStore", "").rfind("https://", 0), 0u);
    EXPECT_FALSE(settings.value("appPackageId", "").empty());

    // Every key a page or label of the two pages names.
    std::set<std::string> keys {"free", "x_coins", "x_tokens", "daily_gift", "bonus_gift"};
    for (const auto& [page, type] : {std::pair {"Page_Shop", "Page_Shop"}, {"Page_RateTheGame", "Page_RateTheGame"}})
        for (const auto& key : (*Component(main.Page(page), type))["textKeys"])
            keys.insert(key.get<std::string>());
    ASSERT_TRUE(game::TranslationTable::Load());
    for (const auto& language : engine::Localization::Languages()) {
        engine::Localization::SetCurrentLanguage(language);
        for (const std::string& key : keys)
            EXPECT_NE(engine::Localization::Get(key), key) << language << " " << key;
    }
    engine::Localization::Reset();

    const std::string sounds = engine::Resources::LoadText("templates/Sounds").value_or("");
    for (const char* sound : {"SND_SHOP_OPEN", "SND_SHOP_CLOSE", "SND_SHOP_BUY", "SND_SHOP_PRESENT_JUMP",
             "SND_SHOP_PRESENT_LAND", "SND_BTN_CLICK"})
        EXPECT_NE(sounds.find(std::string("\"") + sound + "\""), std::string::npos) << sound;
    const std::string mixer = engine::Resources::LoadText("audio/GameMixer").value_or("");
    EXPECT_NE(mixer.find("\"name\": \"Panel\""), std::string::npos);
}
