/*
 * Loads the character table from the fixture folder and checks three things: which entries its
 * rows become, how entries are found by name, and how the chosen avatar is written to a save and
 * read back. Every test calls LoadFromCSV itself and then works on the static list of entries. The
 * tests address entries by index, so the order of the rows in the fixture table is part of what
 * they check.
 */
#include "CharacterFixture.h"

#include "characters/AvatarSave.h"

#include "core/SaveFile.h"

#include "engine/scene/Resources.h"

#include <string>
#include <vector>

using namespace game;

namespace {

class NPCControllerTest : public CharacterFixture {
protected:
    // The folder macro must expand to a string literal, because the path is joined to it at
    // compile time.
    NPCControllerTest() { engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/characters"); }
};

TEST_F(NPCControllerTest, RowsBecomeEntriesByTheMarkerColumnsUntilTodo)
{
    NPCController::LoadFromCSV();
    struct Expected {
        const char* name;
        const char* asset;
        NPCInfo::Type type;
        float radius;
    };
    const Expected expected[] = {
        {"Plain", "Plain", NPCInfo::Type::NPC, 0.1f},
        {"Visitor", "VisitorModel", NPCInfo::Type::TOURIST, 0.15f},
        {"Guide", "Guide", NPCInfo::Type::TUTORIAL, 0.1f}, // an unreadable size is the normal one
        {"Short", "Short", NPCInfo::Type::NPC, 0.1f},
        {"plain", "plain", NPCInfo::Type::NPC, 0.2f},
    };
    // The loop below indexes the list by the size of this table, so a shorter list has to end the
    // test here.
    ASSERT_EQ(NPCController::listInfos.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const NPCInfo& info = *NPCController::listInfos[i];
        EXPECT_EQ(info.name, expected[i].name);
        EXPECT_EQ(info.asset_name, expected[i].asset);
        EXPECT_EQ(info.type, expected[i].type) << info.name;
        EXPECT_FLOAT_EQ(info.radius, expected[i].radius) << info.name;
    }
    EXPECT_EQ(NPCController::listInfos[2]->decorated_name, "[b]Guide[/b]");
    // A row without a decorated name leaves the optional unset, which is not the same as holding
    // an empty text.
    EXPECT_FALSE(NPCController::listInfos[3]->decorated_name.has_value());
}

TEST_F(NPCControllerTest, NamesAreFoundIgnoringCaseAtTheirFirstEntry)
{
    NPCController::LoadFromCSV();
    // Ignoring case, both "Plain" at index 0 and "plain" at index 4 match, and the earlier one
    // wins.
    EXPECT_EQ(NPCController::FindNPCInfoByName("PLAIN"), NPCController::listInfos[0].get());
    EXPECT_EQ(NPCController::FindNPCInfoByName("visitor"), NPCController::listInfos[1].get());
    EXPECT_EQ(NPCController::FindNPCInfoByName("Hidden"), nullptr);
    EXPECT_EQ(NPCController::FindNPCInfoByName("Nobody"), nullptr);
    NPCController::listInfos[1]->Acquire();
    NPCController::listInfos[2]->canBeAcquired = true;
    EXPECT_EQ(NPCController::CountCharactersAcquired(), 1);
    EXPECT_EQ(NPCController::CountCharactersThatCanBeAcquired(), 1);
}

TEST_F(NPCControllerTest, TheAvatarIsSavedByNameAndAnUnknownNameLeavesItAlone)
{
    NPCController::LoadFromCSV();
    SaveFile store;
    AvatarSave::Write(store);
    EXPECT_FALSE(store.HasKey("avatar")) << "no avatar, no keys";

    GameState::avatar = NPCController::listInfos[1].get();
    GameState::skinColor = {0.5f, 0.25f, 0.75f, 1};
    AvatarSave::Write(store);
    EXPECT_EQ(store.GetString("avatar"), "Visitor");

    // With the avatar cleared, the pointer checked below can only come from Read. The upper-case
    // name shows that a saved name is matched ignoring case too.
    GameState::avatar = nullptr;
    store.SetString("avatar", "VISITOR");
    AvatarSave::Read(store);
    EXPECT_EQ(GameState::avatar, NPCController::listInfos[1].get());
    // The colour only has to come back within about a twentieth of what was saved.
    EXPECT_NEAR(GameState::skinColor.b, 0.75f, 0.051f);

    store.SetString("avatar", "Stranger");
    AvatarSave::Read(store);
    EXPECT_EQ(GameState::avatar, NPCController::listInfos[1].get());
}

} // namespace
