/*
 * Checks the shipped scenes, templates and translations behind the achievement list, the star
 * panel and the streaks. Scene files are read as plain JSON: small helpers walk from object to
 * child to component and return pointers into the parsed document, null when something is missing.
 * The tests follow the paths stored in the components' own fields and see that they end at the
 * right kind of object. Clips, the streak marker and the translation table are loaded through the
 * engine instead.
 */
#include "ShippedGame.h"
#include "TestRuntime.h"

#include "progression/Streak.h"

#include "core/TranslationTable.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;

// A missing file parses as an empty object, so the failure shows at the first lookup, where at()
// throws.
json Scene(const char* path) { return json::parse(engine::Resources::LoadText(path).value_or("{}")); }

// The list at key, empty when missing: held, so pointers into it stay valid.
const json& List(const json& object, const char* key)
{
    static const json empty = json::array();
    return object.contains(key) ? object.at(key) : empty;
}

// Gives the first entry with that name, or null. The pointer leads into the list, so the list must
// outlive it; never pass a temporary.
const json* Named(const json& list, const std::string& name)
{
    for (const auto& entry : list)
        if (entry.value("name", "") == name)
            return &entry;
    return nullptr;
}

// The object at a path of child names below an object.
const json* At(const json& object, const std::string& path)
{
    // "PAGES/Page_Streaks" takes two rounds: the slash at 5 cuts out "PAGES" and from becomes 6,
    // then no slash is found, so to is the length 18 and from becomes 19, which ends the loop. A
    // missing child sets here to null and ends it early. An empty path looks for a child with an
    // empty name and does not return the object itself.
    const json* here = &object;
    size_t from = 0;
    while (here && from <= path.size()) {
        const size_t to = std::min(path.find('/', from), path.size());
        here = Named(List(*here, "children"), path.substr(from, to - from));
        from = to + 1;
    }
    return here;
}

// Gives the first component of the type, or null when the object has none.
const json* Component(const json& object, const std::string& type)
{
    for (const auto& component : List(object, "components"))
        if (component.value("type", "") == type)
            return &component;
    return nullptr;
}

class AchievementContent : public TestRuntime {
protected:
    AchievementContent()
    {
        RegisterGameComponents();
        // The parsed scene lives only as long as this constructor, so both objects are copied into
        // members; pointers from Named would dangle afterwards. The scene must contain both.
        const json main = Scene("scenes/Main");
        menu = *Named(main.at("objects"), "Menu");
        settings = *Named(main.at("objects"), "GameSettings");
    }

    const json* Page(const std::string& name) const { return At(menu, "PAGES/" + name); }
    // The page paths, indexed by the numeric value of Menu::State; reordering that enum without
    // the scene's list binds states to other pages.
    const json& Slots() const { return Component(menu, "Menu")->at("pages"); }

    json menu;
    json settings;
};

// Each clip has to pass twice: the player must list its full path, such as
// "clips/achievements/panel_off", and the file at that path must load. A player without a list
// fails for each name instead of throwing.
void ExpectClips(const json& player, const std::string& folder, std::initializer_list<const char*> names)
{
    const auto clips = player.value("clips", json::array());
    for (const char* name : names) {
        const std::string path = folder + name;
        EXPECT_NE(std::find(clips.begin(), clips.end(), path), clips.end()) << path;
        EXPECT_NE(engine::AnimationClip::Load(path), nullptr) << path;
    }
}

} // namespace

// The list is the page of its state: a scrolling root whose first child is the row template, with its name
// label, its claim button bound to the row's claim, and the panel's and the stamp's clips.
TEST_F(AchievementContent, TheListHasItsRowTemplateAndClips)
{
    const json* page = Page("Page_AchievementList");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Slots()[int(game::Menu::State::AchievementList)], "PAGES/Page_AchievementList");
    const json& fields = *Component(*page, "Page_AchievementList");
    for (const char* field : {"root", "anim", "scrollView", "y0"})
        EXPECT_TRUE(fields.contains(field)) << field;
    // The anim field holds a path relative to the page, so it is resolved from there before the
    // player is read.
    ExpectClips(*Component(*At(*page, fields.at("anim")), "Animation"), "clips/achievements/",
        {"panel_off", "panel_open", "panel_close"});
    const json* root = At(*page, fields.at("root"));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(Component(*At(*page, fields.at("scrollView")), "ScrollView"), nullptr);
    // The template is found by position, so another child placed before it would be taken for the
    // row.
    const json& row = root->at("children").at(0);
    const json* entry = Component(row, "AchievementEntry");
    ASSERT_NE(entry, nullptr);
    // These fields hold paths relative to the row, and each must lead to an existing child.
    for (const char* field : {"labelPercentage", "progressBar", "btnClaim", "sprCheck", "pivotGiftSpot", "labelGiftCount"})
        EXPECT_NE(At(row, entry->at(field)), nullptr) << field;
    ExpectClips(*Component(row, "Animation"), "clips/achievements/", {"claim_and_check"});
    EXPECT_NE(Component(*At(row, "TXT_NAME"), "Label"), nullptr);
    const json& claim = Component(*At(row, entry->at("btnClaim")), "Button")->at("onClick").at(0);
    EXPECT_EQ(claim.at("message"), "OnClaim");
    // The target is an absolute path, unlike the fields above, so it is put together from the root
    // field and the row's name. Renaming either in the scene means changing the button's target as
    // well.
    EXPECT_EQ(claim.at("target"), "/Menu/PAGES/Page_AchievementList/" + fields.at("root").get<std::string>() + "/" +
        row.at("name").get<std::string>());
}

// The star panel is on the menu's pages, bound to no state, with its body and three stars.
TEST_F(AchievementContent, TheStarPanelHasItsBodyAndThreeStars)
{
    const json* page = Page("Page_Achievements");
    ASSERT_NE(page, nullptr);
    // A slot holding this path would open the panel as the page of a menu state.
    for (const auto& slot : Slots())
        EXPECT_NE(slot, "PAGES/Page_Achievements");
    EXPECT_NE(At(*page, "PIVOT"), nullptr);
    for (const char* star : {"STARS/STAR1", "STARS/STAR2", "STARS/STAR3"})
        EXPECT_NE(At(*page, star), nullptr) << star;
}

// The marker template pays at its centre, taps reach it through a collider on a direct child, and it plays
// its two clips; the globe's controller keeps it hidden below itself; five markers at most.
TEST_F(AchievementContent, TheStreakMarkerAndItsControllerAreInPlace)
{
    // Built as a real object, so the clips and the collider are those the engine made from the
    // template.
    engine::SceneObject* marker = engine::Resources::Instantiate("templates/pickups/Streak");
    ASSERT_NE(marker, nullptr);
    const auto* streak = marker->GetComponent<game::Streak>();
    ASSERT_NE(streak, nullptr);
    EXPECT_TRUE(streak->pivotCenter);
    const auto* anim = marker->GetComponent<engine::Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->HasClip("streak_popup"));
    EXPECT_TRUE(anim->HasClip("streak_rotate"));
    // One direct child must have both the Click layer and a collider; the two spread over
    // different children do not count.
    bool tappable = false;
    for (const engine::Node* child : marker->GetNode().Children())
        tappable |= child->Object().Layer() == engine::Layers::NameToLayer("Click") &&
            child->Object().GetComponent<engine::Collider>() != nullptr;
    EXPECT_TRUE(tappable);

    const json globe = Scene("scenes/Globe");
    const json* owner = Named(globe.at("objects"), "Streaks");
    ASSERT_NE(owner, nullptr);
    const json* controller = Component(*owner, "StreakController");
    ASSERT_NE(controller, nullptr);
    // The controller names its marker by a path relative to the object it sits on.
    const json* orig = At(*owner, controller->at("streakOrig"));
    ASSERT_NE(orig, nullptr);
    // An object without the key counts as active, so the scene has to write false explicitly.
    EXPECT_EQ(orig->value("active", true), false);
    EXPECT_FALSE(controller->contains("lineRenderer")) << "the line stays undrawn";
    // The limit comes from the main scene's settings, not from the globe scene that holds the
    // controller.
    EXPECT_EQ(Component(settings, "GameSettings")->at("maxStreak"), 5);
}

// The streak bar hangs in the status bar, driven by a page of its own that no state is bound to.
TEST_F(AchievementContent, TheStreakBarHangsInTheStatusBar)
{
    const json* page = Page("Page_Streaks");
    ASSERT_NE(page, nullptr);
    for (const auto& slot : Slots())
        EXPECT_NE(slot, "PAGES/Page_Streaks");
    const json& fields = *Component(*page, "Page_Streaks");
    const std::string prefix = "/Menu/";
    const std::string bar = fields.at("anim");
    // rfind from position 0 can match only at the start, so this asks whether the path begins with
    // the prefix.
    ASSERT_EQ(bar.rfind(prefix, 0), 0u);
    EXPECT_EQ(bar, "/Menu/PAGES/Page_GameState/GameState/ANIM/STREAKBAR");
    // The search starts at the Menu object, so "/Menu/" is cut off first and the rest begins with
    // "PAGES/".
    const json* streakbar = At(menu, bar.substr(prefix.size()));
    ASSERT_NE(streakbar, nullptr);
    ExpectClips(*Component(*streakbar, "Animation"), "clips/gamestate/", {"streakbar_show", "streakbar_hide"});
    // The progress and label fields are absolute paths of the same form and lose the same prefix.
    EXPECT_NE(Component(*At(menu, fields.at("progress").get<std::string>().substr(prefix.size())), "ProgressBar"), nullptr);
    EXPECT_NE(Component(*At(menu, fields.at("label").get<std::string>().substr(prefix.size())), "Label"), nullptr);
}

// Every achievement text, "all" and "you_unlocked" exist in every language.
TEST_F(AchievementContent, EveryAchievementKeyIsTranslated)
{
    ASSERT_TRUE(game::TranslationTable::Load());
    const char* keys[] = {"visit_x_cities", "get_a_gold_star", "get_x_gold_stars", "complete_x_quests",
        "visit_north_america", "visit_south_america", "visit_europe", "visit_north_pole", "visit_south_pole",
        "visit_africa", "visit_asia", "visit_australia", "travel_earth_circumference", "travel_moon_distance",
        "travel_x_km", "answer_x_questions", "rock_bottom", "coin_millionaire", "have_x_followers",
        "collect_x_souvenirs", "collect_x_hats", "collect_x_wonders", "befriend_x_characters",
        "get_x_correct_answers_in_a_row", "pop_x_clouds", "oh_dear", "space_view", "top_of_the_world", "all",
        "you_unlocked"};
    for (const std::string& language : engine::Localization::Languages()) {
        // Get answers in the current language, so the switch comes before the keys are looked up.
        ASSERT_TRUE(engine::Localization::SetCurrentLanguage(language));
        for (const char* key : keys) {
            EXPECT_TRUE(engine::Localization::HasKey(key)) << key;
            // English's "all" reads as its key.
            if (language != "en" || std::string_view(key) != "all") {
                // A text equal to its key counts as untranslated.
                EXPECT_NE(engine::Localization::Get(key), key) << key << " " << language;
            }
        }
    }
}
