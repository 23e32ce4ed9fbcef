#pragma once

#include "characters/ItemType.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class SheetReader;

// The item catalogue: the rows of "data/items", then three pieces per souvenir. The scene's one
// instance is bound when the sheet loads.
class ItemController : public engine::Component {
public:
    static constexpr std::string_view SheetPath = "data/items";
    static constexpr std::string_view ItemFolder = "items/";
    static constexpr std::string_view PieceFolder = "souvenirs/";

    static inline engine::Handle<ItemController> instance;
    // Sheet rows first, then the pieces; an entry's address stays valid for the run.
    static inline std::vector<std::unique_ptr<ItemType>> itemTypes;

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
    static void Reset();

private:
    static void ReadRow(const SheetReader& sheet);
    static void AddWonderPieces();
};

} // namespace game
