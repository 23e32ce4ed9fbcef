/*
 * Checks the scene wiring of the publisher bridge and the social login, and the translations of
 * the reminder texts. The fixture parses the main scene afresh for each test; Root and Node turn
 * names and paths into pointers into that JSON, and HasComponent then tells whether the object
 * found carries the type its label field needs. The reminder test reads the translation table as
 * text and splits the rows itself.
 */
#include "TestRuntime.h"

#include "engine/scene/Resources.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Json = nlohmann::json;

class PublisherServicesContent : public TestRuntime {
protected:
    PublisherServicesContent() { scene = Json::parse(engine::Resources::LoadText("scenes/Main").value_or("{}")); }

    const Json* Root(std::string_view name) const
    {
        for (const auto& object : scene["objects"])
            if (object["name"] == name)
                return &object;
        return nullptr;
    }

    // "/Root/Child/..." from the scene's roots.
    const Json* Node(std::string_view path) const
    {
        // Drops the leading slash, so the path must not be empty. "/A/B" becomes "A/B": Root finds
        // A, and one round of the loop finds B among its children.
        path.remove_prefix(1);
        size_t slash = path.find('/');
        const Json* at = Root(path.substr(0, slash));
        while (at && slash != std::string_view::npos) {
            path = path.substr(slash + 1);
            slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            // Stays null when no child matches, which ends the walk and makes the result null.
            // Among children of the same name the last one wins.
            const Json* next = nullptr;
            if (at->contains("children")) {
                for (const auto& child : (*at)["children"])
                    if (child["name"] == name)
                        next = &child;
            }
            at = next;
        }
        return at;
    }

    static bool HasComponent(const Json& node, std::string_view type)
    {
        // The empty array as default lets a node without components simply answer false.
        for (const auto& component : node.value("components", Json::array()))
            if (component["type"] == type)
                return true;
        return false;
    }

    // Owns everything the helpers return pointers to, so it must not be changed while a test holds
    // one.
    Json scene;
};

TEST_F(PublisherServicesContent, TheBridgeAndTheSocialLoginAreInMainWithTheirLabels)
{
    const Json* tolvo = Root("Tolvo");
    ASSERT_NE(tolvo, nullptr);
    EXPECT_TRUE(HasComponent(*tolvo, "Tolvo"));
    const Json* social = Root("SocialNetworkController");
    ASSERT_NE(social, nullptr);
    const Json& controller = (*social)["components"][0];
    EXPECT_EQ(controller["type"], "SocialNetworkController");
    // The first pair is spelled out because it gives the list its element type; the bare braces
    // after it convert to that type.
    for (const auto& [field, type] : {std::pair {"texProfileImage", "UiTexture"}, {"txtProfileID", "Label"},
             {"txtProfileFirstName", "Label"}, {"txtProfileLastName", "Label"}, {"txtProfileGender", "Label"},
             {"txtProfileEmail", "Label"}, {"txtProfileStatus", "Label"}}) {
        SCOPED_TRACE(field);
        ASSERT_TRUE(controller.contains(field));
        const Json* target = Node(controller[field].get<std::string>());
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(HasComponent(*target, type));
    }
    for (const auto& settings : Root("GameSettings")->at("components")) {
        if (settings["type"] == "GameSettings") {
            EXPECT_EQ(settings["urlSocialNetworkService"], "") << "no social network's server ships";
        }
    }
}

TEST_F(PublisherServicesContent, EveryReminderTextIsTranslated)
{
    const std::string table = engine::Resources::LoadText("data/translation").value_or("");
    for (const char* key : {"notify_tut1", "notify_tut2", "notify_reg0", "notify_reg1", "notify_reg2", "notify_default"}) {
        // Newline and comma anchor the key, so a longer key that contains it is not taken for it.
        const size_t row = table.find(std::string("\n") + key + ",");
        ASSERT_NE(row, std::string::npos) << key;
        const std::string line = table.substr(row + 1, table.find('\n', row + 1) - row - 1);
        // key, en, de: each cell filled (a quoted cell may hold commas).
        std::vector<std::string> cells(1);
        bool quoted = false;
        for (const char c : line) {
            // Quotes only switch the state and are left out of the cell. The row k,"a, b",c gives
            // the three cells k, then a, b with its comma, then c.
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                cells.emplace_back();
            else
                cells.back() += c;
        }
        // Has to stop the test here, since the next line indexes the second and third cells.
        ASSERT_EQ(cells.size(), 3u) << line;
        EXPECT_FALSE(cells[1].empty() || cells[2].empty()) << line;
    }
}

} // namespace
