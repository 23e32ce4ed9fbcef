/*
 * Checks how the static list of item types is built from a sheet and the listed souvenirs, and how
 * it is then searched, counted and marked as acquired. The fixture lists two souvenirs before each
 * test body, because LoadFromCSV derives three pieces from each of them and puts these behind the
 * sheet's rows. The tests then read ItemController::itemTypes directly or go through the lookups.
 * Acquisitions are observed through two hooks that share one recorder.
 */
#include "CharacterFixture.h"

#include "characters/ItemType.h"

#include "world/ItemHooks.h"
#include "world/TrunkHooks.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/DependencyHooks.h"
#include "core/Hook.h"

#include <optional>
#include <string>
#include <vector>

using namespace game;

namespace {

// Implements both hook interfaces in one object, so that calls to either land in one vector and
// their order relative to each other can be checked.
class RecordingAcquisitions final : public DependencyHooks, public TrunkHooks {
public:
    void SetTagAcquired(std::string_view) override {}
    void SetRegionAcquired(std::string_view) override {}
    void SetItemAcquired(std::string_view name) override { calls.push_back("graph " + std::string(name)); }
    void SetCharacterAcquired(std::string_view) override {}
    void ResetAllAcquisitions() override {}
    void AcquireWonder(WonderInfo&) override {}
    void AcquireHat(ItemType& hat) override { calls.push_back("hat " + hat.name); }
    void AcquirePiece(ItemType& piece) override { calls.push_back("piece " + piece.name); }
    void AcquireItem(ItemType& item) override { calls.push_back("item " + item.name); }
    void AcquireCharacter(NPCInfo&) override {}
    std::vector<std::string> calls;
};

// Puts the two souvenirs in place but leaves the load to each test, so a test can still change the
// content root first.
class ItemControllerTest : public CharacterFixture {
protected:
    ItemControllerTest()
    {
        engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/characters");
        // The two names differ in what has to be stripped: one has only spaces, the other also a
        // dot.
        for (const char* name : {"Old Town Hall", "Mt. Example"}) {
            auto wonder = std::make_unique<WonderInfo>();
            wonder->name = name;
            WonderController::listWonderInfo.push_back(std::move(wonder));
        }
    }
    // The list is static and outlives the test; without the reset the next constructor would add
    // the same two names to it again.
    ~ItemControllerTest() override { WonderController::Reset(); }

    // Returns the list's own entry, not a copy, so a count or mark set through it is seen by the
    // controller's later calls. The name must be in the loaded list.
    static ItemType& Type(std::string_view name)
    {
        ItemType* type = ItemController::FindItemTypeByName(name);
        EXPECT_NE(type, nullptr) << name;
        return *type;
    }
};

TEST_F(ItemControllerTest, SheetRowsBecomeEntriesByTheRowRules)
{
    ItemController::LoadFromCSV();
    struct Expected {
        const char* name;
        const char* file;
        bool wearable;
        bool shown;
        float radius;
    };
    // In sheet order, since the loop compares by index. 0.1 is the radius of a row that gives no
    // usable one. "gem" and "compass" repeat earlier names in another case and still get entries
    // of their own: loading merges nothing.
    const Expected expected[] = {
        {"Compass", "Compass", false, true, 0.1f},
        {"Sextant", "SextantModel", false, true, 0.25f},
        {"Straw Hat", "Boater", true, true, 0.1f},
        {"Fez", "Fez", false, true, 0.1f}, // "true" is no hat, "2,5" no number
        {"Bowler", "Bowler", false, true, 0.1f},
        {"Gem", "Gem", false, false, 0.1f},
        {"Star", "Star", false, false, 0.1f},
        {"ARROW_CITY", "ARROW_CITY", false, false, 0.1f},
        {"gem", "gem", false, true, 0.1f},
        {"compass", "Second", false, true, 0.1f},
    };
    // Ten rows plus 2 souvenirs with 3 pieces each make 16. It is an ASSERT because the loop below
    // indexes the list and must not run past a shorter one.
    ASSERT_EQ(ItemController::itemTypes.size(), std::size(expected) + 6);
    for (size_t i = 0; i < std::size(expected); ++i) {
        const ItemType& type = *ItemController::itemTypes[i];
        EXPECT_EQ(type.name, expected[i].name);
        EXPECT_EQ(type.file_name, expected[i].file) << type.name;
        EXPECT_EQ(type.relative_path, "items/") << type.name;
        EXPECT_EQ(type.wearable, expected[i].wearable) << type.name;
        EXPECT_EQ(type.showInInventory, expected[i].shown) << type.name;
        EXPECT_FLOAT_EQ(type.radius, expected[i].radius) << type.name;
        EXPECT_FALSE(type.isWonderPiece) << type.name;
        EXPECT_FLOAT_EQ(type.scale, 2) << type.name;
    }
}

TEST_F(ItemControllerTest, EverySouvenirGivesThreePiecesAfterTheRows)
{
    ItemController::LoadFromCSV();
    // A piece is named after its souvenir with a number from 1 to 3, and the souvenirs keep the
    // order in which they were listed.
    const std::vector<std::string> names {"Old Town Hall 1", "Old Town Hall 2", "Old Town Hall 3", "Mt. Example 1",
        "Mt. Example 2", "Mt. Example 3"};
    // The file name drops spaces and dots before the suffix: "Mt. Example" gives
    // "MtExample_Part_01".
    const std::vector<std::string> files {"OldTownHall_Part_01", "OldTownHall_Part_02", "OldTownHall_Part_03",
        "MtExample_Part_01", "MtExample_Part_02", "MtExample_Part_03"};
    // The variant drops the dot but keeps the spaces: "Mt. Example" gives "Mt Example_Part_01".
    // Where there is no dot, the souvenir's name stays whole.
    const std::vector<std::string> variants {"Old Town Hall_Part_01", "Old Town Hall_Part_02",
        "Old Town Hall_Part_03", "Mt Example_Part_01", "Mt Example_Part_02", "Mt Example_Part_03"};
    // Counted from the end, 16 - 6 = 10, so the test holds for any number of rows in front.
    const size_t first = ItemController::itemTypes.size() - names.size();
    for (size_t i = 0; i < names.size(); ++i) {
        const ItemType& piece = *ItemController::itemTypes[first + i];
        EXPECT_EQ(piece.name, names[i]);
        EXPECT_EQ(piece.file_name, files[i]);
        EXPECT_EQ(piece.file_name_variant, variants[i]);
        EXPECT_EQ(piece.relative_path, "souvenirs/");
        EXPECT_TRUE(piece.isWonderPiece);
        EXPECT_FALSE(piece.wearable || piece.showInInventory) << piece.name;
        EXPECT_FLOAT_EQ(piece.radius, 0.1f);
    }
    // The souvenirs reach their pieces through the face the items fill.
    EXPECT_EQ(WonderController::listWonderInfo[1]->GetPartInfo(2), ItemController::itemTypes.back().get());
}

TEST_F(ItemControllerTest, NamesAreFoundIgnoringCaseAtTheirFirstEntry)
{
    ItemController::LoadFromCSV();
    EXPECT_EQ(&Type("old town hall 2"), &Type("Old Town Hall 2"));
    // Both "Compass" and the later "compass" match here; the second has the file name "Second", so
    // this result proves that the earlier entry wins.
    EXPECT_EQ(Type("COMPASS").file_name, "Compass");
    // The row "gem" matches exactly and is shown, yet the hidden "Gem" before it is returned: list
    // order counts for more than equal case.
    EXPECT_EQ(Type("gem").showInInventory, false) << "the first of the two gems";
    for (const char* missing : {"Short", "Unmarked", "Nameless", "name", "Old Town Hall 4", ""})
        EXPECT_EQ(ItemController::FindItemTypeByName(missing), nullptr) << missing;
}

TEST_F(ItemControllerTest, TemplatesAndModelsAreLookedUpInOrder)
{
    ItemController::LoadFromCSV();
    // An empty optional means that none of the candidates exists. Templates and models are looked
    // up separately, so a type can have one without the other.
    struct Case {
        const char* type;
        std::optional<std::string> found;
        std::optional<std::string> model;
    };
    // Each row fixes one step of the search order, which depends on the files in the fixture
    // folder. For "Mt. Example 3" the stripped name is "MtExample3", and it is found before
    // "MtExample_Part_03" is considered.
    const Case cases[] = {
        {"Straw Hat", "items/Straw Hat", std::nullopt}, // the name before the file name
        {"Sextant", "items/SextantModel", std::nullopt},
        {"Compass", std::nullopt, "items/models/Compass"},
        {"Bowler", std::nullopt, std::nullopt},
        {"Mt. Example 1", "souvenirs/MtExample_Part_01", std::nullopt}, // the file name before the variant
        {"Mt. Example 2", "souvenirs/Mt Example_Part_02", std::nullopt},
        {"Mt. Example 3", "souvenirs/MtExample3", std::nullopt}, // the stripped name first
        {"Old Town Hall 1", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const ItemType& type = Type(c.type);
        EXPECT_EQ(ItemController::FindTemplatePath(type), c.found) << c.type;
        EXPECT_EQ(ItemController::FindModelPath(type), c.model) << c.type;
    }
    // Only a piece has a variant to try; a row's empty one would name the folder itself.
    EXPECT_EQ(Type("Bowler").TemplatePaths().size(), 3u);
}

TEST_F(ItemControllerTest, CountsSplitHatsFromOtherItemsAndPiecesCountAsItems)
{
    ItemController::LoadFromCSV();
    // Two copies of one hat: the table expects 1 for hats alone, so types are counted and not
    // copies.
    Type("Straw Hat").num_acquired = 2;
    Type("Compass").num_acquired = 1;
    Type("Old Town Hall 2").num_acquired = 1;
    // These marks are independent of the counts above: "Sextant" and "Mt. Example 1" can be
    // acquired although none has been.
    Type("Straw Hat").canBeAcquired = true;
    Type("Mt. Example 1").canBeAcquired = true;
    Type("Sextant").canBeAcquired = true;
    const int total = int(ItemController::itemTypes.size());
    struct Case {
        bool hats, items, unacquired;
        int count;
        int canBeAcquired;
    };
    // The hat, the compass and one piece give 3 acquired, split into 1 and 2. With unacquired
    // types included, the split is 1 and total - 1 = 15, because "Straw Hat" is the one wearable
    // type. The last column does not depend on the third flag.
    const Case cases[] = {
        {true, true, false, 3, 3},
        {true, false, false, 1, 1},
        {false, true, false, 2, 2},
        {false, false, false, 0, 0},
        {true, false, true, 1, 1},
        {false, true, true, total - 1, 2},
        {true, true, true, total, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemController::CountAcquiredItems(c.hats, c.items, c.unacquired), c.count)
            << c.hats << c.items << c.unacquired;
        EXPECT_EQ(ItemController::CountItemsThatCanBeAcquired(c.hats, c.items), c.canBeAcquired) << c.hats << c.items;
    }
    // Set beforehand so that the check after UnacquireAllItems can show it being cleared.
    Type("Compass").announcedInInventory = true;
    ItemController::UnacquireAllItems();
    EXPECT_EQ(ItemController::CountAcquiredItems(true, true, false), 0);
    EXPECT_FALSE(Type("Compass").announcedInInventory);
    EXPECT_TRUE(Type("Straw Hat").canBeAcquired) << "the graph's marks stay";
}

TEST_F(ItemControllerTest, AnAcquisitionMarksTheGraphAndTellsTheTrunkByKind)
{
    ItemController::LoadFromCSV();
    Type("Compass").Acquire(); // nothing listens yet: only the count grows
    RecordingAcquisitions heard;
    // Both hooks get the same recorder, which is what makes the order of graph and trunk calls
    // visible.
    Hook<DependencyHooks>::Set(&heard);
    Hook<TrunkHooks>::Set(&heard);
    Type("Compass").Acquire();
    Type("Straw Hat").Acquire();
    Type("Mt. Example 3").Acquire();
    // For each acquisition the graph is told before the trunk, and the trunk call depends on the
    // kind of type. The first compass is absent because it came before the hooks were set.
    const std::vector<std::string> expected {"graph Compass", "item Compass", "graph Straw Hat", "hat Straw Hat",
        "graph Mt. Example 3", "piece Mt. Example 3"};
    EXPECT_EQ(heard.calls, expected);
    // One from before the hooks were set and one after: counting does not need a listener.
    EXPECT_EQ(Type("Compass").num_acquired, 2);
    EXPECT_EQ(Type("Straw Hat").num_acquired, 1);
}

TEST_F(ItemControllerTest, TheSheetAppendsAndAMissingSheetStillGivesThePieces)
{
    // Replaces the root set by the fixture with a folder that has no sheet there, so only the 2 x
    // 3 pieces remain.
    engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/characters/items");
    ItemController::LoadFromCSV();
    ASSERT_EQ(ItemController::itemTypes.size(), 6u);
    EXPECT_EQ(ItemController::itemTypes.front()->name, "Old Town Hall 1");
    ItemController::LoadFromCSV();
    EXPECT_EQ(ItemController::itemTypes.size(), 12u) << "the list is not emptied: one load per run";
    // After two loads each name is there twice, at index 0 and 6 for this one; the lookup keeps
    // returning the older entry.
    EXPECT_EQ(ItemController::FindItemTypeByName("Old Town Hall 1"), ItemController::itemTypes.front().get());
}

TEST_F(ItemControllerTest, TheControllerInTheSceneIsBound)
{
    auto& object = engine::SceneObject::Create("Items");
    // The other tests here load without adding a controller, as the load is static; this one
    // checks that the bound instance is the added component once the load has run.
    auto& controller = object.AddComponent<ItemController>();
    ItemController::LoadFromCSV();
    EXPECT_EQ(ItemController::instance.Get(), &controller);
}

} // namespace
