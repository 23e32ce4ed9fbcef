/*
 * Checks that items, the worn hat, the line of followers and the inventory survive saving and
 * loading. Live items are written by GameState_Save::Fill, and Load runs the three ItemSave steps
 * in the order they need. A saved item is a string of type and place, where the place is a city
 * name, "Equipped" or "Queue". Loading makes new item objects, so results are compared by value
 * through SeeItems and not by address.
 */
#include "ItemFixture.h"

#include "characters/ItemSave.h"
#include "characters/ItemType.h"

#include "core/GameState_Save.h"
#include "core/SaveFile.h"

#include "engine/base/Log.h"

#include <string>
#include <vector>

using namespace game;

namespace {

// What the player sees of the items: type, state, place, and the order of the line.
struct Seen {
    std::string type;
    Item::State state;
    // Empty for an item that is at no city, such as a worn or carried one.
    std::string city;
    // Index in the line of followers, or -1 for an item that is not in it.
    int slot;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> SeeItems()
{
    std::vector<Seen> seen;
    // Keeps the order of GameState::items, so comparing two results also compares the order in
    // which the items are listed.
    for (const Item* item : GameState::items) {
        int slot = -1;
        for (size_t i = 0; i < FollowController::listFollowers.size(); ++i)
            if (FollowController::listFollowers[i].Get() == item)
                slot = int(i);
        seen.push_back({item->type->name, item->state, item->current_city ? item->current_city->Name() : "", slot});
    }
    return seen;
}

class ItemSaveTest : public ItemFixture {
protected:
    // Saved by the game's writer, then the load's steps in their order.
    SaveFile& Save()
    {
        EXPECT_TRUE(GameState_Save::Fill(0));
        return GameState::saveBoxProfiles[0];
    }
    static void Load(const SaveFile& load)
    {
        // Clearing comes first, so that loading twice in a row leaves one set of items and not
        // two.
        ItemSave::ClearCollectibles();
        ItemSave::ReadInventory(load);
        ItemSave::ReadItems(load);
    }

    // Two at cities, a worn hat and one item in the line.
    void Play()
    {
        ItemController::CreateItem(Type("Lamp"), *here, 0.2f);
        ItemController::CreateItem(Type("Old Mill 1"), *there, 0.2f);
        // A hat goes to the head by itself after PickUp: PlayOut ends the pickup clip, and the 30
        // further steps cover the move to the head.
        Item& hat = Make("Cap");
        hat.Popup();
        hat.PickUp();
        PlayOut();
        Step(30);
        ASSERT_EQ(hat.state, Item::State::EQUIPPED);
        // The second lamp goes straight to the line without PickUp. It shares its type with the
        // first, so only the saved place tells the two apart.
        Item& carried = Make("Lamp");
        carried.Popup();
        carried.MoveToFollowers();
        PlayOut();
        ASSERT_EQ(carried.state, Item::State::FOLLOW);
    }
};

TEST_F(ItemSaveTest, ItemsHatAndLineComeBackAfterLoading)
{
    Play();
    // A character and not an item, to show that both go through the same numbered inventory keys.
    // It is already announced and is therefore saved without the "Pending" mark that the cap gets.
    auto sailor = std::make_unique<NPCInfo>();
    sailor->name = "Sailor";
    sailor->acquired = true;
    sailor->announcedInInventory = true;
    NPCController::listInfos.push_back(std::move(sailor));
    const SaveFile& store = Save();
    EXPECT_EQ(store.GetInt("item.count"), 4);
    EXPECT_EQ(store.GetString("item0.name"), "Lamp,Harbour");
    EXPECT_EQ(store.GetString("item1.name"), "Old Mill 1,Fort");
    EXPECT_EQ(store.GetString("item2.name"), "Cap,Equipped");
    EXPECT_EQ(store.GetString("item3.name"), "Lamp,Queue");
    EXPECT_EQ(store.GetInt("inv.count"), 2) << "one counter over the item types and the characters";
    EXPECT_EQ(store.GetString("inv0.name"), "Cap,Pending");
    EXPECT_EQ(store.GetString("inv1.name"), "Sailor");

    // The worn hat returns as EQUIPPED at once, while the lamp in the line is OFF but already
    // holds slot 0.
    const std::vector<Seen> expected {{"Lamp", Item::State::OFF, "Harbour", -1}, {"Old Mill 1", Item::State::OFF, "Fort", -1},
        {"Cap", Item::State::EQUIPPED, "", -1}, {"Lamp", Item::State::OFF, "", 0}};
    // The first load replaces the items that were played with, the second those made by the first.
    Load(store);
    Load(store);
    EXPECT_EQ(SeeItems(), expected);
    Step();
    // Four loaded items plus the worn cap and the carried lamp from Play, the two that had been
    // popped up. The argument lets hidden items count too.
    EXPECT_EQ(Runtime().FindObjectsOfType<Item>(true).size(), expected.size() + 2)
        << "the first load's hidden items are gone at once; the two shown before play their hide clip";
    PlayOut();
    EXPECT_EQ(Runtime().FindObjectsOfType<Item>(true).size(), expected.size()) << "no old item objects are left";

    const ItemType& cap = Type("Cap");
    // Still 1 after two loads: a load does not add to the count of the one before.
    EXPECT_EQ(cap.num_acquired, 1);
    EXPECT_TRUE(cap.announcedInInventory) << "pending marks are not restored";
    EXPECT_TRUE(NPCController::FindNPCInfoByName("Sailor")->acquired);
    const SaveFile& again = Save();
    for (const char* key : {"item0.name", "item1.name", "item2.name", "item3.name"})
        EXPECT_EQ(again.GetString(key), store.GetString(key)) << key;
    EXPECT_EQ(again.GetString("inv0.name"), "Cap");
}

// The loader lines queued items up in the order it reads them: an item made first but joined later must
// come back behind the one already walking in the line.
TEST_F(ItemSaveTest, TheLineKeepsItsOrderWhenAnEarlierItemJoinsLast)
{
    Item& early = *ItemController::CreateItem(Type("Lamp"), *there, 0.2f);
    Item& first = Make("Gem");
    // The gem is created second but joins first, so creation order and line order disagree.
    for (Item* item : {&first, &early}) {
        item->Popup();
        item->MoveToFollowers();
        PlayOut();
        ASSERT_EQ(item->state, Item::State::FOLLOW);
    }
    const SaveFile& store = Save();
    // Saved in line order; in creation order the lamp would have been item0.
    EXPECT_EQ(store.GetString("item0.name"), "Gem,Queue");
    EXPECT_EQ(store.GetString("item1.name"), "Lamp,Queue");
    Load(store);
    ASSERT_EQ(FollowController::listFollowers.size(), 2u);
    // The line can hold characters as well as items, hence the cast from the shared base type.
    EXPECT_EQ(dynamic_cast<Item*>(FollowController::listFollowers[0].Get())->type->name, "Gem");
    EXPECT_EQ(dynamic_cast<Item*>(FollowController::listFollowers[1].Get())->type->name, "Lamp");
}

TEST_F(ItemSaveTest, WornHatIsAnchoredAtItsHeadPoint)
{
    // Written by hand and without inventory keys, so the hat comes from the item entry alone.
    SaveFile store;
    store.SetInt("item.count", 1);
    store.SetString("item0.name", "Cap,Equipped");
    Load(store);
    ASSERT_EQ(GameState::items.size(), 1u);
    Item& hat = *GameState::items[0];
    EXPECT_EQ(hat.state, Item::State::EQUIPPED);
    EXPECT_FALSE(hat.Object().ActiveSelf()) << "made hidden";
    // Checked without a step in between: loading itself has to put the hat in place.
    EXPECT_TRUE(engine::math::Equal(hat.GetPivotAnim()->Position(), hat.GetPivot("PivotHead")->Position()));
}

TEST_F(ItemSaveTest, UnknownNamesAreLoggedAndSkipped)
{
    // Has to exist before the load, because it captures what is logged during its lifetime.
    engine::Log::Capture capture;
    SaveFile store;
    store.SetInt("inv.count", 1);
    store.SetString("inv0.name", "Teapot,Pending");
    store.SetInt("item.count", 1);
    store.SetString("item0.name", "Teapot,Harbour");
    Load(store);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Load error. Unknown collectible 'Teapot'"));
    EXPECT_TRUE(GameState::items.empty());
}

} // namespace
