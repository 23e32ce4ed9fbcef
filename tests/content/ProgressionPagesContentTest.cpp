#include "TestRuntime.h"

#include "core/TranslationTable.h"

#include "engine/animation/AnimationClip.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Resources.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace {

using nlohmann::json;

// The menu object of the parsed scene, which lives as long as the program.
const json& Menu()
{
    static const json menu = [] {
        const json scene = json::parse(engine::Resources::LoadText("scenes/Main").value_or("{}"));
        for (const auto& object : scene.value("objects", json::array()))
            if (object.value("name", "") == "Menu")
                return object;
        return json::object();
    }();
    return menu;
}

const json* Page(const std::string& name)
{
    if (!Menu().contains("children"))
        return nullptr;
    for (const auto& group : Menu().at("children"))
        if (group.contains("children"))
            for (const auto& page : group.at("children"))
                if (page.value("name", "") == name)
                    return &page;
    return nullptr;
}

// Every message a button under the object sends to the page, by the button's path.
void CollectMessages(const json& object, const std::string& path, std::map<std::string, std::string>& found)
{
    for (const auto& component : object.value("components", json::array()))
        if (component.value("type", "") == "Button")
            for (const auto& call : component.value("onClick", json::array()))
                found[call.value("message", "")] = path;
    for (const auto& child : object.value("children", json::array()))
        CollectMessages(child, path + "/" + child.value("name", ""), found);
}

class ProgressionPagesContent : public TestRuntime {};

} // namespace

// The logbook is the page of its menu state, with its nine figures, its three clips and its captions in
// every language.
TEST_F(ProgressionPagesContent, TheLogbookPanelHasItsFiguresClipsAndTexts)
{
    const json* page = Page("Page_Statistics");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Menu()["components"][0]["pages"][13], "PAGES/Page_Statistics");
    const json& fields = page->at("components")[0];
    for (const char* label : {"labelLevel", "labelDistance", "labelRegions", "labelCities", "labelRounds",
             "labelPercentage", "labelStreak", "labelClouds", "labelTotalPlayTime"})
        EXPECT_TRUE(fields.contains(label)) << label;
    for (const char* clip : {"panel_off", "panel_open", "panel_close"})
        EXPECT_NE(engine::AnimationClip::Load(std::string("clips/logbook/") + clip), nullptr) << clip;
    ASSERT_TRUE(game::TranslationTable::Load());
    for (const std::string language : {"en", "de"}) {
        ASSERT_TRUE(engine::Localization::SetCurrentLanguage(language));
        for (const auto& entry : fields.at("textKeys")) {
            const std::string key = entry.get<std::string>();
            EXPECT_TRUE(engine::Localization::HasKey(key)) << key;
            EXPECT_NE(engine::Localization::Get(key), key) << key << " " << language;
        }
    }
}

// The bar's six handlers each have their button, and the trunk button its rest clip.
TEST_F(ProgressionPagesContent, TheStatusBarButtonsAreBoundToTheirHandlers)
{
    const json* bar = Page("Page_GameState");
    ASSERT_NE(bar, nullptr);
    std::map<std::string, std::string> messages;
    CollectMessages(*bar, "", messages);
    for (const char* handler : {"OnShop", "OnAchievements", "OnInventory", "OnCoinsClicked", "OnTokensClicked",
             "OnXPClicked"})
        EXPECT_TRUE(messages.contains(handler)) << handler;
    EXPECT_NE(engine::AnimationClip::Load("clips/gamestate/gamestate_inventory_idle"), nullptr);
}
