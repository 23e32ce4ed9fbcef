/*
 * Builds the shipped speech and thought bubbles below a UI root and checks the nodes, sprites and
 * clips they must contain. Both go through the same check of a text node: the speech bubble has a
 * left and a right one with buttons, the thought bubble a single centre one without. The thought
 * bubble's template path is taken from its pool in the main scene, so the check follows whatever
 * the scene names there.
 */
#include "characters/SpeechBubble.h"

#include "TestRuntime.h"

#include "characters/CharacterComponents.h"
#include "characters/Emoticon.h"
#include "core/CoreComponents.h"
#include "globe/GlobeComponents.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"

#include <nlohmann/json.hpp>

namespace {

using Icon = game::Emoticon::Icon;

class BubbleContent : public TestRuntime {
protected:
    BubbleContent()
    {
        // The component types must be registered before a template is instantiated, or its
        // components could not be created by name.
        game::RegisterCoreComponents();
        game::RegisterGlobeComponents();
        game::RegisterCharacterComponents();
        ui.AddComponent<engine::UiRoot>();
    }
    ~BubbleContent() override
    {
        // These hold static state that outlives a single test, so it is cleared for the next one.
        game::SpeechBubble::Reset();
        engine::UiRoot::Reset();
        engine::Atlas::Reset();
        engine::Texture::Reset();
    }

    // Built without a word in the log.
    game::SpeechBubble* Build(std::string_view path)
    {
        // Capturing starts before the template is built, so complaints made while loading are
        // counted. A warning fails the test but the bubble is still returned; null means the
        // template did not load or its root has no SpeechBubble.
        engine::Log::Capture log;
        engine::SceneObject* object = engine::Resources::Instantiate(path, &ui.GetNode());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0) << path;
        return object ? object->GetComponent<game::SpeechBubble>() : nullptr;
    }

    // The label, every icon node (pictures on TEX_ITEM) and, when asked, the five buttons with their clip.
    static void ExpectTextNode(const engine::Node& bubble, std::string_view name, bool withButtons)
    {
        // An ASSERT here leaves only this helper and the test goes on with its next call, so the
        // trace tells which text node failed.
        SCOPED_TRACE(name);
        const engine::Node* text = bubble.Find(name);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(text->Object().GetComponent<engine::Label>(), nullptr);
        // Runs over the whole enum, so a new icon kind needs a node under each text node checked
        // here.
        for (int i = 0; i < game::Emoticon::NumIcons; ++i) {
            const Icon kind = Icon(i);
            const engine::Node* icon = text->Find(game::Emoticon::NodeName(kind));
            ASSERT_NE(icon, nullptr) << game::Emoticon::NodeName(kind);
            // The range holds only while TASK1 to TASK4 stay consecutive in the enum. Picture
            // kinds carry a UiTexture on a child, the others a Sprite on the icon node itself.
            const bool picture = (kind >= Icon::TASK1 && kind <= Icon::TASK4) || kind == Icon::REWARD ||
                kind == Icon::PIECE || kind == Icon::WONDER || kind == Icon::CUSTOM;
            if (picture) {
                const engine::Node* texture = icon->Find("TEX_ITEM");
                EXPECT_TRUE(texture && texture->Object().GetComponent<engine::UiTexture>()) << icon->Name();
            } else {
                EXPECT_NE(icon->Object().GetComponent<engine::Sprite>(), nullptr) << icon->Name();
            }
        }
        if (!withButtons)
            return;
        // The close button lies one level deeper than the others, hence the path.
        for (const char* path : {"BTN_YES", "BTN_NO", "BTN_OK", "BTN_RETRY", "BTN_BUBBLE/BTN_X"}) {
            const engine::Node* button = text->Find(path);
            ASSERT_NE(button, nullptr) << path;
            const auto* clips = button->Object().GetComponent<engine::Animation>();
            EXPECT_TRUE(clips && clips->HasClip("bubble_open")) << path;
        }
        EXPECT_NE(text->Find("BTN_BUBBLE/PIVOT_FOOTER"), nullptr);
    }

    // Created after the TestRuntime base and before the constructor's body, which can therefore
    // add the UiRoot to it.
    engine::SceneObject& ui = engine::SceneObject::Create("UI");
};

TEST_F(BubbleContent, TheSpeechBubbleHasBothSidesItsIconsButtonsAndRewardRow)
{
    game::SpeechBubble* built = Build("templates/SpeechBubble");
    ASSERT_NE(built, nullptr);
    game::SpeechBubble& bubble = *built;
    EXPECT_FALSE(bubble.isThought);
    ASSERT_TRUE(bubble.anim);
    EXPECT_TRUE(bubble.anim->HasClip("bubble_big_open"));
    ExpectTextNode(bubble.GetNode(), "TXT_L", true);
    ExpectTextNode(bubble.GetNode(), "TXT_R", true);
    ASSERT_EQ(bubble.pivotRewards.size(), 3u);
    // Each of the three icons must be able to show a gem, a star or a coin, so each one's atlas
    // needs all three sprites.
    for (const auto& icon : bubble.pivotRewards) {
        ASSERT_TRUE(icon);
        const auto& atlas = icon->GetAtlas();
        ASSERT_NE(atlas, nullptr);
        for (const std::string& name : {bubble.sprGem, bubble.sprStar, bubble.sprCoin})
            EXPECT_NE(atlas->Find(name), nullptr) << name;
    }
}

TEST_F(BubbleContent, TheThoughtTemplateWaitsHiddenInItsPoolOnThePages)
{
    const auto text = engine::Resources::LoadText("scenes/Main");
    ASSERT_TRUE(text);
    const auto scene = nlohmann::json::parse(*text);
    // Stays null unless the pool is found among the children of Menu's first child, which the next
    // assertion reports.
    nlohmann::json pool;
    for (const auto& object : scene["objects"])
        if (object.value("name", "") == "Menu")
            for (const auto& page : object["children"][0]["children"])
                if (page.value("name", "") == "ThoughtBubbles")
                    pool = page;
    ASSERT_FALSE(pool.is_null());
    ASSERT_EQ(pool["children"].size(), 1u);
    // A missing key reads as active, so the scene must switch the template off explicitly.
    EXPECT_FALSE(pool["children"][0].value("active", true));

    game::SpeechBubble* built = Build(pool["children"][0].value("template", ""));
    ASSERT_NE(built, nullptr);
    game::SpeechBubble& bubble = *built;
    EXPECT_TRUE(bubble.isThought);
    ASSERT_TRUE(bubble.anim);
    for (const char* clip : {"bubble_thought_open", "bubble_thought_idle", "bubble_thought_close"})
        EXPECT_TRUE(bubble.anim->HasClip(clip)) << clip;
    // A looping clip would never end by itself, and the opening has to.
    EXPECT_EQ(bubble.anim->GetClip("bubble_thought_open")->WrapMode(), engine::AnimationClip::Wrap::Once);
    ExpectTextNode(bubble.GetNode(), "TXT_CENTER", false);
}

TEST_F(BubbleContent, TheSpecialIconsLoad)
{
    engine::Log::Capture log;
    for (const char* name : {"Ticket", "Camera", "Letter"})
        EXPECT_NE(game::Emoticon::LoadSpecialIcon(name), nullptr) << name;
    // Only errors count here; a warning is let through, unlike in Build.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

} // namespace
