/*
 * Reads the main scene as JSON and checks the menu pages for the postcard, the language disclaimer
 * and the mini question, along with the settings that go with them. A page's component stores its
 * node references as paths with slashes, relative to the page. The tests therefore take a path
 * from a field, resolve it with Find and inspect the components of the node they reach. No game
 * object is built; only the scene and the clip files are loaded.
 */
#include "TestRuntime.h"

#include "engine/scene/Resources.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <set>
#include <string>
#include <string_view>

namespace {

using Json = nlohmann::json;

class QuizBonusContent : public TestRuntime {
protected:
    QuizBonusContent()
    {
        // If the scene cannot be loaded, the failure is recorded and the scene member stays null
        // JSON.
        const auto text = engine::Resources::LoadText("scenes/Main");
        EXPECT_TRUE(text);
        if (text)
            scene = Json::parse(*text);
    }

    // Pages are the children of the first child of the top-level Menu object, so the order of
    // Menu's children matters here. The pointer leads into the scene member and stays good as long
    // as that is unchanged.
    const Json* Page(std::string_view name) const
    {
        for (const auto& object : scene["objects"])
            if (object["name"] == "Menu")
                for (const auto& page : object["children"][0]["children"])
                    if (page["name"] == name)
                        return &page;
        return nullptr;
    }

    // Takes the first component of GameSettings without looking at its type, so the settings must
    // stay in first place there.
    const Json* Settings() const
    {
        for (const auto& object : scene["objects"])
            if (object["name"] == "GameSettings")
                return &object["components"][0];
        return nullptr;
    }

    // Goes down one name per turn. For "PIVOT/PIVOT_QNA" the first turn finds PIVOT and leaves
    // "PIVOT_QNA"; the second finds that and leaves an empty path, which ends the loop. An empty
    // path returns the starting node, a name not found returns null, and among children of the
    // same name the last one is taken.
    static const Json* Find(const Json& from, std::string_view path)
    {
        const Json* at = &from;
        while (!path.empty()) {
            const size_t slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            const Json* child = nullptr;
            if (at->contains("children"))
                for (const auto& c : (*at)["children"])
                    if (c["name"] == name)
                        child = &c;
            if (!child)
                return nullptr;
            at = child;
            // The last name has no slash after it, and npos + 1 would wrap round to 0, leaving the
            // path at full length and the loop without an end.
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return at;
    }

    static const Json* Component(const Json& object, std::string_view type)
    {
        // The key is tested first because the JSON library's const operator[] must not be given a
        // key that is absent.
        if (object.contains("components"))
            for (const auto& c : object["components"])
                if (c["type"] == type)
                    return &c;
        return nullptr;
    }

    // The node's animation player holds each clip, and each clip's file exists under that name.
    static void ExpectClips(const Json& page, std::string_view path, std::set<std::string> names)
    {
        // The assertions here leave only this helper, so a test that calls it goes on with its
        // next check.
        const Json* node = Find(page, path);
        ASSERT_NE(node, nullptr) << path;
        const Json* anim = Component(*node, "Animation");
        ASSERT_NE(anim, nullptr) << path;
        // The player lists clip files, while the name to compare stands inside each file. Every
        // name found is struck from the caller's set, which was passed by value; clips beyond
        // those asked for are accepted.
        for (const auto& clip : (*anim)["clips"]) {
            const std::string file = clip.get<std::string>();
            const auto text = engine::Resources::LoadText(file);
            ASSERT_TRUE(text) << file;
            names.erase(Json::parse(*text)["name"].get<std::string>());
        }
        // The streamed part is evaluated only when the check fails, so the set has a first element
        // whenever begin() is read.
        EXPECT_TRUE(names.empty()) << path << " lacks " << *names.begin();
    }

    Json scene;
};

TEST_F(QuizBonusContent, ThePostcardHasItsNodesClipsAndPrizes)
{
    const Json* page = Page("Page_Postcard");
    ASSERT_NE(page, nullptr);
    const Json* postcard = Component(*page, "Page_Postcard");
    ASSERT_NE(postcard, nullptr);
    // Each of these fields must hold a path that leads to a node below the page; the checks
    // further down reuse some of them to look at what the node carries.
    for (const char* field : {"anim", "texImage", "pivotGem", "pivotTimer", "animNote", "animNoteTimer", "btnPostcard"})
        EXPECT_NE(Find(*page, (*postcard)[field].get<std::string>()), nullptr) << field;
    ExpectClips(*page, (*postcard)["anim"].get<std::string>(), {"postcard_show", "postcard_hide", "postcard_rattle_and_hide"});
    ExpectClips(*page, (*postcard)["animNote"].get<std::string>(), {"btn_popup"});
    ExpectClips(*page, (*postcard)["animNoteTimer"].get<std::string>(), {"btn_popup"});
    EXPECT_NE(Component(*Find(*page, (*postcard)["texImage"].get<std::string>()), "UiTexture"), nullptr);
    const Json* button = Component(*Find(*page, (*postcard)["btnPostcard"].get<std::string>()), "Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ((*button)["onClick"][0]["message"], "OnClick");
    // The countdown text is not named by a field of its own, so it is reached as the child LABEL
    // of the timer's pivot.
    const Json* timer = Find(*page, (*postcard)["pivotTimer"].get<std::string>() + "/LABEL");
    ASSERT_NE(timer, nullptr);
    const Json* label = Component(*timer, "AutoLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["kind"], "TimeToDailyChallenge");

    const Json* settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_GT((*settings)["hoursBetweenDailyChallenge"].get<float>(), 0);
    const Json& prizes = (*settings)["prizeDailyChallenge"];
    // The count is asserted before the loop, since an empty list would pass it unchecked.
    ASSERT_EQ(prizes.size(), 4u);
    for (const auto& prize : prizes) {
        const std::string type = prize["type"];
        EXPECT_TRUE(type == "GOLDCOINS" || type == "TOKENS" || type == "GEMS") << type;
        EXPECT_GT(prize["count"].get<int>(), 0);
        EXPECT_GT(prize["amount_per_count"].get<int>(), 0);
    }
}

TEST_F(QuizBonusContent, TheDisclaimerPanelAndTheContributionSettings)
{
    const Json* page = Page("Page_LanguageDisclaimer");
    ASSERT_NE(page, nullptr);
    const Json* fields = Component(*page, "Page_LanguageDisclaimer");
    ASSERT_NE(fields, nullptr);
    const Json* toggle = Find(*page, (*fields)["toggleMirovane"].get<std::string>());
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(Component(*toggle, "Toggle"), nullptr);
    EXPECT_EQ((*Component(*toggle, "Toggle"))["onChange"][0]["message"], "OnToggleMirovane");
    ExpectClips(*page, (*fields)["anim"].get<std::string>(), {"panel_open", "panel_close"});
    const Json* ok = Find(*page, "ANIM/FRAME/BTN_OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ((*Component(*ok, "Button"))["onClick"][0]["message"], "OnOK");

    const Json* settings = Settings();
    ASSERT_NE(settings, nullptr);
    const std::string server = (*settings)["urlTranslationServer"];
    EXPECT_TRUE(server.starts_with("https://") && server.find("example.org") != std::string::npos) << server;
    const std::string word = (*settings)["checksumWord"];
    EXPECT_EQ(word.size(), 8u);
    // Comparing with plain ranges admits only the unaccented letters, whatever the locale.
    for (const char c : word)
        EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << word;
    EXPECT_GT((*settings)["checksumStart"].get<int>(), 0);
    EXPECT_GT((*settings)["checksumMask"].get<int>(), 0);
    const std::string alphabet = (*settings)["checksumAlphabet"];
    EXPECT_EQ(alphabet.size(), 58u);
    // Together with the size above, a set of the same size proves that no character occurs twice.
    EXPECT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), 58u) << "distinct characters";
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (const char c : alphabet)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << alphabet;

    bool deIsBeta = false;
    // The beta flag is read only for the entry with "de", as the && stops at the first false
    // operand; other languages need not have it for this test.
    for (const auto& language : (*settings)["languages"])
        deIsBeta |= language["lan"] == "de" && language["isBeta"].get<bool>();
    EXPECT_TRUE(deIsBeta) << "German stays beta until a native speaker has reviewed it";
}

TEST_F(QuizBonusContent, ThePopupHasItsPivotClipAndFourAnswers)
{
    const Json* page = Page("Page_MiniQuestion");
    ASSERT_NE(page, nullptr);
    ExpectClips(*page, "PIVOT", {"popup"});
    ASSERT_NE(Find(*page, "PIVOT/PIVOT_QNA"), nullptr);
    // Checks the path down to the label for Answer1 to Answer4, so renaming any node on the way
    // fails the test.
    for (int n = 1; n <= 4; ++n)
        EXPECT_NE(Find(*page, "PIVOT/PIVOT_QNA/Answer" + std::to_string(n) + "/Button/Label"), nullptr) << n;
    const auto text = engine::Resources::LoadText("clips/bonus/popup");
    ASSERT_TRUE(text);
    const Json clip = Json::parse(*text);
    bool raisesAlpha = false;
    // The last key decides: the alpha track of PIVOT_QNA must end at 1, whatever values it passes
    // through before. The keys are read only for a track that matches both path and property.
    for (const auto& track : clip["tracks"])
        raisesAlpha |= track["path"] == "PIVOT_QNA" && track["property"] == "alpha" && track["keys"].back()["value"] == 1;
    EXPECT_TRUE(raisesAlpha) << "the page leaves the answers nearly clear";
}

} // namespace
