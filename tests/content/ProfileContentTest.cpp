/*
 * Checks the profile page's declared data against the content it refers to: character records,
 * materials and translation rows. ProfilePage digs the page out of the main scene's JSON, and the
 * fixture loads only the character records instead of starting the game. The translation test
 * works on the raw text of the table, not through the localization look-up.
 */
#include "ShippedGame.h"
#include "TestRuntime.h"

#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "engine/platform/Localization.h"
#include "engine/scene/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

using game::NPCController;

namespace {

// The profile page as the main scene declares it.
nlohmann::json ProfilePage()
{
    const auto text = engine::Resources::LoadText("scenes/Main");
    EXPECT_TRUE(text);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // a null value returned, which the callers' is_null check stops at.
    if (!text)
        return {};
    const nlohmann::json scene = nlohmann::json::parse(*text);
    for (const auto& object : scene["objects"])
        if (object["name"] == "Menu")
            for (const auto& page : object["children"][0]["children"])
                if (page["name"] == "Page_Profile")
                    return page;
    return {};
}

class ProfileContent : public TestRuntime {
protected:
    ProfileContent()
    {
        RegisterGameComponents();
        NPCController::LoadFromCSV();
    }
    ~ProfileContent() override
    {
        runtime.reset();
        ResetGameStatics();
    }
};

} // namespace

// The page looks each avatar up by its object's name, and recolouring finds the skin from the listed base.
TEST_F(ProfileContent, BothAvatarsAreCharacterRecordsWithTheirBaseSkinListed)
{
    const nlohmann::json page = ProfilePage();
    ASSERT_FALSE(page.is_null());
    const nlohmann::json& fields = page["components"][0];
    ASSERT_EQ(fields["characters"].size(), 2u);
    EXPECT_EQ(fields["origColors"].size(), 8u);
    for (const auto& path : fields["characters"]) {
        // Keeps what follows the last slash. Without a slash, rfind gives npos, adding 1 wraps to
        // 0, and the whole path is the name.
        const std::string name = path.get<std::string>().substr(path.get<std::string>().rfind('/') + 1);
        SCOPED_TRACE(name);
        const game::NPCInfo* info = NPCController::FindNPCInfoByName(name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, name) << "the look-up ignores case, the skin colour's does not";
        EXPECT_TRUE(engine::Resources::LoadText("characters/" + name));
    }
    for (const char* material : {"matOn", "matOff"})
        EXPECT_TRUE(engine::Resources::LoadText(fields[material].get<std::string>())) << material;
}

TEST_F(ProfileContent, EveryTextOfThePageIsTranslatedInEveryLanguage)
{
    const nlohmann::json page = ProfilePage();
    ASSERT_FALSE(page.is_null());
    const auto table = engine::Resources::LoadText("data/translation");
    ASSERT_TRUE(table);
    const std::string header = table->substr(0, table->find('\n'));
    for (const auto& key : page["components"][0]["textKeys"]) {
        const std::string k = key.get<std::string>();
        SCOPED_TRACE(k);
        // The newline before and the comma after make the key match whole: "name" finds neither
        // "surname," nor "name2,".
        const size_t at = table->find("\n" + k + ",");
        ASSERT_NE(at, std::string::npos);
        // For a last row without a newline the length comes out too large, and substr cuts it at
        // the end of the table.
        const std::string row = table->substr(at + 1, table->find('\n', at + 1) - at - 1);
        // Every language column has a cell that is not empty.
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), std::count(header.begin(), header.end(), ','));
        // An empty middle cell shows as two commas in a row ("k,,x"), an empty last one as a
        // trailing comma ("k,x,"), so both checks are needed.
        EXPECT_EQ(row.find(",,"), std::string::npos);
        EXPECT_NE(row.back(), ',');
    }
}
