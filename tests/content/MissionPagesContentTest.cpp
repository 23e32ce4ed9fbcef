/*
 * Reads the main scene as plain JSON, without starting the game, and checks that the mission pages
 * are laid out the way their components expect. Page finds a page by name under the menu, Child
 * steps down one level at a time, and the tests compare the names stored in a page's first
 * component with the objects that are really there.
 */
#include "engine/animation/AnimationClip.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace {

using nlohmann::json;

// Pointers into the parsed scene, which lives as long as the program.
const json* Child(const json& object, const std::string& name)
{
    // Looks at direct children only and returns the first match, or null when the object has no
    // children or none has the name.
    const auto children = object.find("children");
    if (children == object.end())
        return nullptr;
    for (const auto& child : *children)
        if (child.value("name", "") == name)
            return &child;
    return nullptr;
}

const json* Page(const std::string& name)
{
    // Parsed once, on the first call. A scene that cannot be loaded becomes an empty object, and
    // at("objects") then throws, which fails the calling test.
    static const json scene = json::parse(engine::Resources::LoadText("scenes/Main").value_or("{}"));
    for (const auto& object : scene.at("objects"))
        if (object.value("name", "") == "Menu")
            if (const json* pages = Child(object, "PAGES"))
                return Child(*pages, name);
    return nullptr;
}

} // namespace

// The question page reads which answer was tapped from the digit at index 12 of the slot's name.
TEST(MissionPagesContent, TheFourAnswerSlotsAreNamedByTheirDigitAndCarryTheirClips)
{
    const json* page = Page("Page_NPCQuestion");
    ASSERT_NE(page, nullptr);
    const json* options = Child(*page, page->at("components")[0].value("pivotOptions", ""));
    ASSERT_NE(options, nullptr);
    const json& slots = options->at("children");
    ASSERT_EQ(slots.size(), 4u);
    for (size_t i = 0; i < slots.size(); ++i) {
        const std::string name = slots[i].value("name", "");
        SCOPED_TRACE(name);
        ASSERT_EQ(name.size(), 13u);
        // With 13 characters, index 12 is the last one: slot 0 must end in '1' and slot 3 in '4',
        // so the order of the children matters too.
        EXPECT_EQ(name[12], char('1' + i));
        // Gathered over all the slot's children, so the button and the animation may sit on
        // different ones.
        std::set<std::string> types, clips;
        for (const auto& button : slots[i].value("children", json::array()))
            for (const auto& component : button.value("components", json::array())) {
                types.insert(component.value("type", ""));
                for (const auto& clip : component.value("clips", json::array()))
                    clips.insert(clip.get<std::string>());
            }
        EXPECT_TRUE(types.contains("Button") && types.contains("Animation"));
        for (const char* clip : {"option_reset", "option_open", "option_close", "option_true", "option_false"}) {
            const std::string path = std::string("clips/npcquestion/") + clip;
            EXPECT_TRUE(clips.contains(path)) << clip;
            // A fresh capture for each clip ties a warning to the clip that caused it.
            engine::Log::Capture log;
            EXPECT_NE(engine::AnimationClip::Load(path), nullptr) << clip;
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << clip;
        }
    }
}

TEST(MissionPagesContent, TheConversationPageKnowsItsBubbleAndTheThoughtTemplate)
{
    const json* page = Page("Page_NPC");
    ASSERT_NE(page, nullptr);
    const json& fields = page->at("components")[0];
    EXPECT_NE(Child(*page, fields.value("speechBubble", "")), nullptr);
    // Unlike the speech bubble, which is looked up as a child of the page, this is a full scene
    // path and is compared as text.
    EXPECT_EQ(fields.value("thoughtBubbleTemplate", ""), "/Menu/PAGES/ThoughtBubbles/ThoughtBubble");
    EXPECT_NE(Page("Page_QuestApproach"), nullptr);
}
