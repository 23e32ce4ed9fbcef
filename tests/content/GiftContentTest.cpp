/*
 * Checks the gift screen's content as JSON, without starting the game: the helpers walk the main
 * scene down to the gift page, and the tests follow the template and clip paths found there into
 * further files. The second test also looks up the screen's texts in each language.
 */
#include "core/TranslationTable.h"

#include "engine/platform/Localization.h"
#include "engine/scene/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Looks at direct children only and returns a copy of the first match, or null when there is none.
// The parent must be a JSON object, since value() throws on null.
json Find(const json& parent, const std::string& name)
{
    for (const auto& child : parent.value("children", json::array()))
        if (child.value("name", "") == name)
            return child;
    return {};
}

json GiftPage(const json& scene)
{
    for (const auto& object : scene.value("objects", json::array()))
        if (object.value("name", "") == "Menu")
            return Find(Find(object, "PAGES"), "Page_Gift");
    return {};
}

// A file that can't be read fails the test by its path, but yields an empty object so that the
// caller can go on to its own checks.
json Load(const std::string& path)
{
    const auto text = engine::Resources::LoadText(path);
    EXPECT_TRUE(text) << path;
    return json::parse(text.value_or("{}"));
}

} // namespace

// The screen finds its icons by these names; a missing one would book nothing of its gift.
TEST(GiftContent, TheScreenHoldsTheThreeIconTemplatesAndIsTheLevelUpPage)
{
    const json scene = Load("scenes/Main");
    const json page = GiftPage(scene);
    ASSERT_FALSE(page.is_null());
    const json folder = Find(page, "TEMPLATES");
    // Each pair holds a template's name in the scene and the gift type its GiftItem must carry.
    for (const auto& [name, type] : {std::pair {"COIN", "GOLDCOINS"}, {"TOKEN", "TOKENS"}, {"GEM", "GEMS"}}) {
        const json entry = Find(folder, name);
        ASSERT_FALSE(entry.is_null()) << name;
        const json object = Load(entry.value("template", ""))["object"];
        bool isGift = false;
        for (const auto& component : object.value("components", json::array()))
            isGift |= component.value("type", "") == "GiftItem" && component.value("giftType", "") == type;
        EXPECT_TRUE(isGift) << name;
    }
    for (const auto& object : scene["objects"]) {
        if (object.value("name", "") == "Menu") {
            // Pages are checked by position, so inserting one before index 21 breaks this even
            // though the gift page is still in the list.
            EXPECT_EQ(object["components"][0]["pages"][21], "PAGES/Page_Gift");
        }
    }
}

TEST(GiftContent, EveryClipAndKeyTheScreenNamesExists)
{
    const json anim = Find(Find(GiftPage(Load("scenes/Main")), "PIVOT"), "ANIM");
    std::vector<std::string> clips;
    // The scene lists clips by path, while the names compared below are stored inside the clip
    // files.
    for (const auto& component : anim.value("components", json::array()))
        for (const auto& clip : component.value("clips", json::array()))
            clips.push_back(Load(clip.get<std::string>()).value("name", ""));
    for (const char* name : {"levelup_off", "levelup_open_falling", "levelup_open_without_present",
             "levelup_present_show", "levelup_present_idle_noloop", "levelup_present_unwrap", "levelup_close"})
        EXPECT_NE(std::find(clips.begin(), clips.end(), name), clips.end()) << name;

    ASSERT_TRUE(game::TranslationTable::Load());
    for (const auto& language : engine::Localization::Languages()) {
        engine::Localization::SetCurrentLanguage(language);
        // A text equal to its own key counts as missing.
        for (const char* key : {"star_reward", "daily_gift", "bonus_gift", "you_earned", "purchase_complete"})
            EXPECT_NE(engine::Localization::Get(key), key) << language << " " << key;
    }
    // The chosen language is static state and would otherwise carry over into later tests.
    engine::Localization::Reset();
}
