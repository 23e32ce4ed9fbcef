/*
 * Checks the shipped cast: each character's template and icon, the mix of character types, the
 * names, and their translations. The fixture loads the cast from its sheet into the static
 * NPCController::listInfos, and the tests start from that list, so a character added to the data
 * is covered without a change here. City and translation sheets are read as raw rows, which lets
 * the checks look at single cells.
 */
#include "ShippedGame.h"
#include "TestRuntime.h"

#include "characters/EyeController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "core/SheetReader.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/base/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using game::NPCController;
using game::NPCInfo;

namespace {

class CharacterContent : public TestRuntime {
protected:
    CharacterContent()
    {
        RegisterGameComponents();
        NPCController::LoadFromCSV();
    }
    ~CharacterContent() override
    {
        // The runtime goes first, so its objects are destroyed while the game's statics still
        // exist.
        runtime.reset();
        ResetGameStatics();
    }

    // Rows of a shipped sheet, header first.
    static std::vector<std::vector<std::string>> Rows(std::string_view path)
    {
        // A sheet that cannot be opened gives an empty list, so callers check the size before
        // relying on the rows.
        std::vector<std::vector<std::string>> rows;
        if (auto sheet = game::SheetReader::Open(path))
            while (sheet->ReadRow())
                rows.push_back(sheet->CopyRow());
        return rows;
    }

    // Keeps the controller's order, so comparing two results compares the order of the states too.
    // Without a controller the list is empty.
    static std::vector<std::string> StateNames(const Animator& animator)
    {
        std::vector<std::string> names;
        if (const AnimatorController* controller = animator.Controller())
            for (const auto& state : controller->States())
                names.push_back(state.name);
        return names;
    }

    static std::string Lower(std::string text)
    {
        // The character is taken as unsigned because tolower is undefined for negative values,
        // which bytes of accented letters can be.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    }

    // As a member it exists before the constructor's body runs, so it also catches what loading
    // the cast logs.
    Log::Capture log;
};

// What the taps, the bubbles, the blinking and the model swap find on every character.
TEST_F(CharacterContent, EveryTemplateHasItsPivotsColliderEyesAndTheAvatarsStates)
{
    // Keeps the loop below from passing on an empty or cut-off cast.
    ASSERT_GT(NPCController::listInfos.size(), 30u);
    SceneObject* avatar = Resources::Instantiate("characters/Explorer");
    ASSERT_NE(avatar, nullptr);
    // The avatar's states are the yardstick for all characters. The minimum size matters because
    // two empty lists would compare equal.
    const auto avatarStates = StateNames(*avatar->GetComponentInChildren<Animator>(true));
    ASSERT_GT(avatarStates.size(), 20u);

    for (const auto& info : NPCController::listInfos) {
        const std::string& name = info->name;
        EXPECT_EQ(info->asset_name, name) << "the model swap finds a template by the character's name";
        SceneObject* model = Resources::Instantiate("characters/" + info->asset_name);
        ASSERT_NE(model, nullptr) << name;
        Node& root = model->GetNode();
        EXPECT_NE(root.Find("ANIM/PIVOT_SPEEK"), nullptr) << name;
        EXPECT_NE(game::Utils::Find(root, "head"), nullptr) << name;
        const auto* capsule = model->GetComponentInChildren<CapsuleCollider>(true);
        ASSERT_NE(capsule, nullptr) << name;
        EXPECT_EQ(capsule->GetNode().Parent(), &root) << name << ": a tap finds the character as the collider's parent";

        const auto* animator = model->GetComponentInChildren<Animator>(true);
        ASSERT_NE(animator, nullptr) << name;
        EXPECT_EQ(StateNames(*animator), avatarStates) << name;
        // Only the state named "none" may be without a clip.
        for (const auto& state : animator->Controller()->States())
            EXPECT_TRUE(state.name == "none" || state.clip) << name << ": state " << state.name;

        const auto* eyes = model->GetComponent<game::EyeController>();
        ASSERT_NE(eyes, nullptr) << name;
        ASSERT_EQ(eyes->eyes.size(), 2u) << name;
        // Each eye must exist and carry an Animation with a default clip, which is what it blinks
        // with.
        for (const auto& eye : eyes->eyes) {
            ASSERT_NE(eye.Get(), nullptr) << name;
            const auto* blink = eye->GetComponent<Animation>();
            EXPECT_TRUE(blink && !blink->DefaultClip().empty()) << name;
        }
        EXPECT_NE(Texture::Find("character_icons/" + info->asset_name), nullptr) << name;
    }
    // Not a character's icon: this one must exist in addition to those of the cast.
    EXPECT_NE(Texture::Find("character_icons/Missing"), nullptr);
    // Each captured line fails the test, plain messages included.
    for (const auto& line : log.Lines())
        ADD_FAILURE() << line.text;
}

TEST_F(CharacterContent, TheCastHasTheGuideFourTouristsAndThirtyMissionCharacters)
{
    std::vector<std::string> tourists;
    int guides = 0, others = 0;
    for (const auto& info : NPCController::listInfos) {
        if (info->type == NPCInfo::Type::TOURIST)
            tourists.push_back(info->name);
        else if (info->type == NPCInfo::Type::TUTORIAL)
            guides += info->name == "Cowboy";
        else
            ++others;
    }
    EXPECT_EQ(guides, 1);
    ASSERT_EQ(tourists.size(), 4u);
    // Two of the four tourists have names beginning with "Tourist ", the other two do not.
    EXPECT_EQ(std::count_if(tourists.begin(), tourists.end(), [](const auto& n) { return n.starts_with("Tourist "); }), 2);
    // The avatar is neither tourist nor tutorial and lands among the others, so 31 others are
    // needed for 30 mission characters.
    EXPECT_GE(others - 1, 30) << "mission characters, the avatar aside";
}

// Question and character sheets are cached by name, and names sit in scripts between "," and ":".
TEST_F(CharacterContent, NoCharacterIsNamedLikeACityOrHoldsASeparator)
{
    std::set<std::string> cities;
    // The header row is not skipped, so its first cell is a forbidden name as well.
    for (const auto& row : Rows("data/cities"))
        if (!row.empty())
            cities.insert(Lower(row[0]));
    ASSERT_GT(cities.size(), 50u);
    std::set<std::string> seen;
    for (const auto& info : NPCController::listInfos) {
        // Compared in lower case, so names that differ only in capitals count as the same.
        const std::string lower = Lower(info->name);
        EXPECT_FALSE(cities.contains(lower)) << info->name;
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(seen.insert(lower).second) << info->name << " twice: the lookups find the first only";
        EXPECT_EQ(info->name.find_first_of(",:"), std::string::npos) << info->name;
    }
}

TEST_F(CharacterContent, EveryNameAndLineIsTranslatedAndBracketsAreColourCodes)
{
    const auto rows = Rows("data/translation");
    ASSERT_GT(rows.size(), 1u);
    // The header's first cell is the key column; each further cell is one language.
    const size_t languages = rows[0].size() - 1;
    ASSERT_GE(languages, 2u);
    // Character names are themselves keys of the translation sheet, next to the bubble lines added
    // below.
    std::vector<std::string> wanted;
    for (const auto& info : NPCController::listInfos)
        wanted.push_back(info->name);
    // Each key with its number of arguments: 3 means that {0}, {1} and {2} must appear in each
    // language.
    const std::vector<std::pair<std::string, int>> lines {
        {"i_am_x_unlock_y", 2}, {"sleeping_come_back_in_x", 1}, {"i_am_x_come_to_y_to_get_z", 3}, {"i_am_x_come_to_y", 2}};
    for (const auto& [key, _] : lines)
        wanted.push_back(key);

    // Matches a six-digit hex colour or the closing [-]. "[ff0000]Rome[-]" is stripped to "Rome"
    // and passes, while "[Rome]" keeps its brackets and fails.
    const std::regex colourCode(R"(\[([0-9A-Fa-f]{6}|-)\])");
    for (const auto& row : rows) {
        // Bounded by the row's own length, because the number of cells is checked further down and
        // for the wanted keys alone.
        for (size_t column = 1; column < row.size(); ++column) {
            const std::string bare = std::regex_replace(row[column], colourCode, "");
            EXPECT_EQ(bare.find_first_of("[]"), std::string::npos) << row[0] << ": " << row[column];
        }
    }
    for (const std::string& key : wanted) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return !r.empty() && r[0] == key; });
        ASSERT_NE(row, rows.end()) << key;
        // Also protects the column loops that follow, which index up to the number of languages.
        ASSERT_EQ(row->size(), languages + 1) << key;
        for (size_t column = 1; column <= languages; ++column)
            EXPECT_FALSE((*row)[column].empty()) << key << " in " << rows[0][column];
    }
    for (const auto& [key, arguments] : lines) {
        // The result can be used unchecked: these keys are among the wanted ones, and the
        // assertions above end the test if a row is missing or has the wrong number of cells.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return !r.empty() && r[0] == key; });
        for (size_t column = 1; column <= languages; ++column)
            for (int i = 0; i < arguments; ++i)
                EXPECT_NE((*row)[column].find("{" + std::to_string(i) + "}"), std::string::npos)
                    << key << " in " << rows[0][column] << " lacks {" << i << "}";
    }
}

} // namespace
