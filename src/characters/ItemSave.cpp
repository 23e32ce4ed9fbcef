/*
 * Saves the items on the globe and the trunk's entries as numbered string keys with a count, and
 * builds both again from a save. Register hands the writers, readers and resetters to the save,
 * load and reset code. An item's entry is its type name, a comma and a place word: WhereIs picks
 * the word on saving and CreateAt resolves it on loading. ReadItems appends to the shared follower
 * line, so ClearCollectibles has to empty that line first; the entries carry no slot number, and
 * their order alone rebuilds the line.
 */
#include "characters/ItemSave.h"

#include "characters/FollowController.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/GeoPos.h"

#include "core/GameState.h"
#include "core/GameState_Load.h"
#include "core/GameState_Reset.h"
#include "core/GameState_Save.h"
#include "core/SaveFile.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game {

namespace {

constexpr float HeightAtCity = 0.2f;

std::string ItemKey(size_t i) { return "item" + std::to_string(i) + ".name"; }
std::string InventoryKey(int i) { return "inv" + std::to_string(i) + ".name"; }

// Being worn is tested first, so a worn item that still has a city is saved as worn. An item with
// no city is saved as queued even when it stands in no line, and joins the line on loading.
std::string WhereIs(const Item& item)
{
    if (item.state == Item::State::EQUIPPED)
        return ItemSave::Equipped;
    if (!item.current_city || item.IsInFollowerLine())
        return ItemSave::Queue;
    return item.current_city->Name();
}

// The city lookup comes first, and a word that is neither a city nor the worn mark falls through
// to the follower line. An item whose saved city is not found therefore joins the line instead of
// being lost.
void CreateAt(ItemType& type, const std::string& where)
{
    if (City* city = CityController::FindCityByName(where)) {
        ItemController::CreateItem(type, *city, HeightAtCity);
        return;
    }
    if (where == ItemSave::Equipped) {
        // The save holds no position for a worn item, so it is made at the zero position and then
        // hung on its head pivot. It counts as worn even when the model has no such pivot.
        Item* item = ItemController::CreateItem(type, GeoPos(0, 0, 0), 0);
        if (!item)
            return;
        if (engine::Node* head = item->GetPivot("PivotHead"))
            item->SetAnchorAsControlPivot(*head);
        item->state = Item::State::EQUIPPED;
        return;
    }
    engine::Vec3 facing {0, 0, 1};
    // The new item takes the slot after the last follower: with two in the line it gets index 2.
    // It is appended just when it was created, so a failed creation leaves no gap.
    const engine::Vec3 slot = FollowController::GetPositionInFollowerLine(int(FollowController::listFollowers.size()), facing);
    if (Item* item = ItemController::CreateItem(type, GeoPos(slot), Item::heightAboveGroundInQueue))
        FollowController::listFollowers.emplace_back(item);
}

// Each follower at its slot facing the next one; an item keeps the slot as its place on the globe.
void LineUpFollowers()
{
    const auto& line = FollowController::listFollowers;
    for (size_t i = 0; i < line.size(); ++i) {
        Collectible* follower = line[i].Get();
        if (!follower)
            continue;
        engine::Vec3 facing {0, 0, 1};
        const engine::Vec3 slot = FollowController::GetPositionInFollowerLine(int(i), facing);
        const engine::Vec3 next = FollowController::GetPositionInFollowerLine(int(i) + 1, facing);
        follower->PlaceAt(slot, next);
        if (auto* item = dynamic_cast<Item*>(follower))
            item->geopos = GeoPos(slot);
    }
}

// The loader lines the queued items up in the order it reads them, so the line's items take the places
// of line items in the list in the line's own order: an item that joined the line later stays behind.
std::vector<const Item*> SaveOrder()
{
    // With items A, B, C, D of which B and D queue, and a line running D, B, the places are 1 and
    // 3 and the result is A, D, C, B.
    std::vector<const Item*> order(GameState::items.begin(), GameState::items.end());
    std::vector<size_t> places;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i]->IsInFollowerLine())
            places.push_back(i);
    size_t next = 0;
    // A follower that is no item, or an item missing from the global list, takes no place, and the
    // bound on next keeps the index inside places.
    for (const auto& follower : FollowController::listFollowers)
        if (const auto* item = dynamic_cast<const Item*>(follower.Get()); item && next < places.size()
            && std::find(GameState::items.begin(), GameState::items.end(), item) != GameState::items.end())
            order[places[next++]] = item;
    return order;
}

} // namespace

void ItemSave::Register()
{
    GameState_Save::SetFamilyWriter(GameState_Save::Family::Items, &WriteItems);
    GameState_Save::SetFamilyWriter(GameState_Save::Family::Trunk, &WriteInventory);
    GameState_Load::SetStepReader(GameState_Load::Step::ClearCollectibles,
        [](const SaveFile&, GameState_Load::Context&) { ClearCollectibles(); });
    GameState_Load::SetStepReader(GameState_Load::Step::Trunk,
        [](const SaveFile& load, GameState_Load::Context&) { ReadInventory(load); });
    GameState_Load::SetStepReader(GameState_Load::Step::Items,
        [](const SaveFile& load, GameState_Load::Context&) { ReadItems(load); });
    // A new game starts with an empty trunk, as a loaded one starts with the save's.
    GameState_Reset::SetStepResetter(GameState_Reset::Step::Items, &ItemController::UnacquireAllItems);
    GameState_Reset::SetStepResetter(GameState_Reset::Step::Characters, [] {
        for (const auto& info : NPCController::listInfos) {
            info->acquired = false;
            info->announcedInInventory = false;
        }
    });
}

void ItemSave::WriteItems(SaveFile& store)
{
    const std::vector<const Item*> order = SaveOrder();
    store.SetInt("item.count", int(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        const Item& item = *order[i];
        store.SetString(ItemKey(i), (item.type ? item.type->name : std::string()) + "," + WhereIs(item));
    }
}

// One counter runs from the item types on into the characters.
void ItemSave::WriteInventory(SaveFile& store)
{
    // The counter grows just when an entry is written, so the indices have no gaps and the count
    // can be stored only after both loops. A type acquired three times is still one entry.
    int i = 0;
    for (const auto& type : ItemController::itemTypes)
        if (type->num_acquired > 0)
            store.SetString(InventoryKey(i++), type->name + (type->announcedInInventory ? "" : Pending));
    for (const auto& info : NPCController::listInfos)
        if (info->acquired)
            store.SetString(InventoryKey(i++), info->name + (info->announcedInInventory ? "" : Pending));
    store.SetInt("inv.count", i);
}

void ItemSave::ClearCollectibles()
{
    FollowController::listFollowers.clear();
    for (const auto& info : NPCController::listInfos) {
        info->acquired = false;
        info->announcedInInventory = false;
    }
    ItemController::UnacquireAllItems();
}

// The pending marks are not restored: whatever was saved counts as announced.
void ItemSave::ReadInventory(const SaveFile& load)
{
    for (int i : load.PresentIndices("inv.count", "inv", ".name")) {
        const std::string value = load.GetString(InventoryKey(i));
        // Without a comma find returns npos and substr keeps the whole value, so both "Hat" and
        // "Hat,Pending" give "Hat".
        const std::string name = value.substr(0, value.find(','));
        if (ItemType* type = ItemController::FindItemTypeByName(name)) {
            // Acquire also tells the dependency graph and the trunk. It adds to the counter, so
            // the count is set to 1 afterwards and a name listed twice still counts once.
            type->Acquire();
            type->num_acquired = 1;
            type->announcedInInventory = true;
        } else if (NPCInfo* info = NPCController::FindNPCInfoByName(name)) {
            info->Acquire();
            info->announcedInInventory = true;
        } else {
            Utils::LogError("Load error. Unknown collectible '" + name + "'");
        }
    }
}

void ItemSave::ReadItems(const SaveFile& load)
{
    // Without this the items of the running game would stay beside the loaded ones.
    ItemController::DestroyAllItems();
    for (int i : load.PresentIndices("item.count", "item", ".name")) {
        const std::vector<std::string> pieces = Utils::Split(load.GetString(ItemKey(size_t(i))), ',');
        ItemType* type = pieces.empty() ? nullptr : ItemController::FindItemTypeByName(pieces[0]);
        if (!type) {
            engine::Log::Warning("Load error. Unknown item in '" + ItemKey(size_t(i)) + "'");
            continue;
        }
        CreateAt(*type, pieces.size() > 1 ? pieces[1] : std::string());
    }
    LineUpFollowers();
}

} // namespace game
