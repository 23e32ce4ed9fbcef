#pragma once

#include "characters/Item.h"
#include "characters/ItemType.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <array>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AnimationClip;
class Material;
class Node;
}

namespace game {

class City;
class GeoPos;
class SheetReader;

// The item catalogue (the rows of "data/items", then three pieces per souvenir), the factory of the
// items on the globe and the registry over GameState::items. The scene's one instance is bound when the
// sheet loads.
class ItemController : public engine::Component {
public:
    // The clip names every item object plays by, in the order of the content fields.
    static constexpr std::string_view ClipNames[] = {"item_popup", "item_popup_from_pivot", "item_idle", "item_hide",
        "item_pickup", "item_shrinkto_pivot", "item_moveto_pivot", "item_moveto_player", "item_collect_piece",
        "item_equip", "item_walk", "item_stand_at_ease"};
    static constexpr size_t NumClips = std::size(ClipNames);
    // How near the walker comes before the item waiting at the destination is picked up.
    static constexpr float PickupDistance = 0.2f;

    static constexpr std::string_view SheetPath = "data/items";
    static constexpr std::string_view ItemFolder = "items/";
    static constexpr std::string_view PieceFolder = "souvenirs/";

    static inline engine::Handle<ItemController> instance;
    // Sheet rows first, then the pieces; an entry's address stays valid for the run.
    static inline std::vector<std::unique_ptr<ItemType>> itemTypes;

    // Content fields "animPopup" … "animStandAtEase" (clip paths), "objItemTemplate" (the template
    // that shows a type's mesh), "matItem", "matEquippedItem".
    std::array<std::shared_ptr<const engine::AnimationClip>, NumClips> clips;
    std::string objItemTemplate;
    std::shared_ptr<engine::Material> matItem;
    std::shared_ptr<engine::Material> matEquippedItem;

    // Appends to the catalogue: the sheet loads once per run.
    static void LoadFromCSV();
    // Case ignored; a repeated name is found at its first entry only.
    static ItemType* FindItemTypeByName(std::string_view name);
    // Acquired entries (every entry with include_unacquired), hats and other items as asked.
    static int CountAcquiredItems(bool include_hats, bool include_items, bool include_unacquired);
    static int CountItemsThatCanBeAcquired(bool include_hats, bool include_items);
    static void UnacquireAllItems();
    // The first template or mesh of the type that exists, in the lookup order.
    static std::optional<std::string> FindTemplatePath(const ItemType& type);
    static std::optional<std::string> FindModelPath(const ItemType& type);

    // The type's object under the controller, named after the type, with an Item; null (logged) when the
    // type has neither template nor mesh.
    static Item* LoadItemFromTemplate(ItemType& type, bool add_anim);
    // Hidden and OFF, standing height above the ground, registered in GameState::items.
    static Item* CreateItem(ItemType& type, const GeoPos& geopos, float height);
    // The same at the city, which becomes the item's current city.
    static Item* CreateItem(ItemType& type, City& city, float height);
    static Item* FindItemByPivot(const engine::Node& pivot);
    // The first of GameState::items, so the one created first.
    static Item* FindItemByType(const ItemType& type);
    static Item* FindItemByState(Item::State state);
    static Item* FindEquippedHat() { return FindItemByState(Item::State::EQUIPPED); }
    static void ShowAllItems();
    static void HideAllItems();
    // Ends with GameState::items empty and every old object on its way out.
    static void DestroyAllItems();
    // The item waiting at the city is picked up once the walker is nearer than PickupDistance.
    static void OnCityProximity(City& city, float dist);
    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

private:
    static void ReadRow(const SheetReader& sheet);
    static void AddWonderPieces();
    static engine::SceneObject* BuildObject(const ItemType& type);
    void AddClips(engine::SceneObject& object) const;

    std::array<std::string, NumClips> clipPaths;
    std::string matItemPath;
    std::string matEquippedItemPath;
};

} // namespace game
