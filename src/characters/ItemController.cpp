#include "characters/ItemController.h"

#include "characters/ItemType.h"

#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/SheetReader.h"
#include "core/Utils.h"

#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"

#include <algorithm>

namespace game {

namespace {

constexpr size_t FileCell = 1;
constexpr size_t WearableCell = 2;
constexpr size_t SizeCell = 3;
constexpr size_t MarkerCell = 4;
constexpr float NormalRadius = 0.1f;

bool MakesEntry(const SheetReader& sheet)
{
    return sheet.CellCount() > MarkerCell && !sheet.Cell(0).empty() && !sheet.Cell(MarkerCell).empty();
}

// The pickups and the city arrow have rows of their own but never show in the trunk.
bool ShownInInventory(std::string_view name) { return name != "Gem" && name != "Star" && name != "ARROW_CITY"; }

std::string WithoutDots(std::string_view text, bool keepBlanks)
{
    std::string kept;
    for (const char c : text)
        if (c != '.' && (keepBlanks || c != ' '))
            kept += c;
    return kept;
}

// A comma is read as a decimal comma here, never as a group separator: "2,5" is no size, not 25.
float SizeFactor(std::string_view cell)
{
    return cell.find(',') == std::string_view::npos ? Utils::ParseFloatWithDefault(cell, 1) : 1;
}

bool Counts(const ItemType& type, bool include_hats, bool include_items)
{
    return type.wearable ? include_hats : include_items;
}

std::optional<std::string> FirstExisting(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        if (engine::Resources::Exists(path))
            return path;
    return std::nullopt;
}

} // namespace

void ItemController::LoadFromCSV()
{
    instance = nullptr;
    if (engine::Runtime::Exists()) {
        const auto controllers = engine::Runtime::Get().FindObjectsOfType<ItemController>(true);
        if (!controllers.empty())
            instance = controllers.front();
    }
    if (std::optional<SheetReader> sheet = SheetReader::Open(SheetPath))
        while (sheet->ReadRow())
            if (MakesEntry(*sheet))
                ReadRow(*sheet);
    AddWonderPieces();
}

void ItemController::ReadRow(const SheetReader& sheet)
{
    auto type = std::make_unique<ItemType>();
    type->name = sheet.Cell(0);
    type->file_name = sheet.Cell(FileCell).empty() ? type->name : std::string(sheet.Cell(FileCell));
    type->relative_path = ItemFolder;
    type->showInInventory = ShownInInventory(type->name);
    type->wearable = sheet.Cell(WearableCell) == "1";
    type->radius = NormalRadius * SizeFactor(sheet.Cell(SizeCell));
    itemTypes.push_back(std::move(type));
}

void ItemController::AddWonderPieces()
{
    for (const auto& wonder : WonderController::listWonderInfo)
        for (int n = 1; n <= WonderInfo::NumParts; ++n) {
            const std::string suffix = "_Part_0" + std::to_string(n);
            auto piece = std::make_unique<ItemType>();
            piece->name = wonder->name + " " + std::to_string(n);
            piece->file_name = WithoutDots(wonder->name, false) + suffix;
            piece->file_name_variant = WithoutDots(wonder->name, true) + suffix;
            piece->relative_path = PieceFolder;
            piece->isWonderPiece = true;
            piece->radius = NormalRadius;
            itemTypes.push_back(std::move(piece));
        }
}

ItemType* ItemController::FindItemTypeByName(std::string_view name)
{
    for (const auto& type : itemTypes)
        if (Utils::EqualsIgnoreCase(type->name, name))
            return type.get();
    return nullptr;
}

int ItemController::CountAcquiredItems(bool include_hats, bool include_items, bool include_unacquired)
{
    return int(std::count_if(itemTypes.begin(), itemTypes.end(), [&](const auto& type) {
        return (include_unacquired || type->num_acquired > 0) && Counts(*type, include_hats, include_items);
    }));
}

int ItemController::CountItemsThatCanBeAcquired(bool include_hats, bool include_items)
{
    return int(std::count_if(itemTypes.begin(), itemTypes.end(), [&](const auto& type) {
        return type->canBeAcquired && Counts(*type, include_hats, include_items);
    }));
}

void ItemController::UnacquireAllItems()
{
    for (const auto& type : itemTypes) {
        type->num_acquired = 0;
        type->announcedInInventory = false;
    }
}

std::optional<std::string> ItemController::FindTemplatePath(const ItemType& type)
{
    return FirstExisting(type.TemplatePaths());
}

std::optional<std::string> ItemController::FindModelPath(const ItemType& type) { return FirstExisting(type.ModelPaths()); }

void ItemController::Reset()
{
    instance = nullptr;
    itemTypes.clear();
}

} // namespace game
