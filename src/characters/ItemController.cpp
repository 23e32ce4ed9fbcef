/*
 * Builds the catalogue of item types from a sheet and the wonder list, turns a type into a scene
 * object carrying an Item, and searches, shows, hides and destroys the items in GameState::items.
 * LoadFromCSV binds the controller instance and fills itemTypes; it reads
 * WonderController::listWonderInfo, so that list has to be filled beforehand. Creation runs from
 * CreateItem through LoadItemFromTemplate to BuildObject, and an item is registered only once it
 * is fully set up. The clips, materials and mesh template used on the way come from ReadFields on
 * the bound instance. Items point into itemTypes, so the catalogue has to outlive them.
 */
#include "characters/ItemController.h"

#include "characters/FollowController.h"
#include "characters/ItemType.h"

#include "world/City.h"
#include "world/GeoPos.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/SheetReader.h"
#include "core/Utils.h"

#include "globe/MultiLerp.h"

#include "core/GameState.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/base/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

namespace {

constexpr size_t FileCell = 1;
constexpr size_t WearableCell = 2;
constexpr size_t SizeCell = 3;
constexpr size_t MarkerCell = 4;
// Radius of a type with size factor 1; a factor of 2 gives 0.2.
constexpr float NormalRadius = 0.1f;
// Runs parallel to ItemController::ClipNames: the clip read from field i is added to the animation
// under name i. The assertion below compares only the lengths, so a change of order must be made
// in both lists.
constexpr std::string_view ClipFields[] = {"animPopup", "animPopupFromPivot", "animIdle", "animHide", "animPickup",
    "animShrinkToPivot", "animMoveToPivot", "animMoveToPlayer", "animCollectPiece", "animEquip", "animWalk",
    "animStandAtEase"};
static_assert(std::size(ClipFields) == ItemController::NumClips);
const engine::Vec3 Forward {0, 0, 1};
const engine::Vec3 Backward {0, 0, -1};

// A row needs at least five cells, with a name in cell 0 and something in the marker cell. The
// count is tested first because the later tests read those cells.
bool MakesEntry(const SheetReader& sheet)
{
    return sheet.CellCount() > MarkerCell && !sheet.Cell(0).empty() && !sheet.Cell(MarkerCell).empty();
}

// The pickups and the city arrow have rows of their own but never show in the trunk.
bool ShownInInventory(std::string_view name) { return name != "Gem" && name != "Star" && name != "ARROW_CITY"; }

// "St. Paul" becomes "St Paul" with keepBlanks and "StPaul" without.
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

// A wearable type answers to include_hats alone and any other type to include_items alone, so with
// both false nothing counts.
bool Counts(const ItemType& type, bool include_hats, bool include_items)
{
    return type.wearable ? include_hats : include_items;
}

// The order of the paths is their priority; an empty list or no hit gives nullopt.
std::optional<std::string> FirstExisting(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        if (engine::Resources::Exists(path))
            return path;
    return std::nullopt;
}

// The parent for new item objects, or null while no controller is bound.
engine::Node* ControllerNode()
{
    ItemController* controller = ItemController::instance.Get();
    return controller ? &controller->GetNode() : nullptr;
}

// Only logs: an item lacking the pivot is still created.
void WarnMissingPivot(const Item& item, std::string_view pivot, std::string_view what)
{
    if (!item.GetPivot(pivot))
        engine::Log::Warning("Item '" + item.Object().Name() + "' " + std::string(what) + " sub-pivot '" + std::string(pivot) + "'");
}

} // namespace

void ItemController::LoadFromCSV()
{
    // Cleared first so that no earlier controller stays bound when there is no runtime or the
    // scene holds none.
    instance = nullptr;
    if (engine::Runtime::Exists()) {
        const auto controllers = engine::Runtime::Get().FindObjectsOfType<ItemController>(true);
        if (!controllers.empty())
            instance = controllers.front();
    }
    // Without a sheet the catalogue still gets the wonder pieces, which are added after the rows.
    if (std::optional<SheetReader> sheet = SheetReader::Open(SheetPath))
        while (sheet->ReadRow())
            if (MakesEntry(*sheet))
                ReadRow(*sheet);
    AddWonderPieces();
}

// Expects a row that passed MakesEntry, since it reads cells by index without checking the count.
// An empty file cell falls back to the name, and only the exact text "1" makes the type wearable.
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

// For a wonder named "St. Paul", piece 2 is called "St. Paul 2", with file name "StPaul_Part_02"
// and variant "St Paul_Part_02". The zero in the suffix is fixed text, so the number has two
// digits only while NumParts stays below 10.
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

// The catalogue keeps ownership of the result. Sheet rows come before wonder pieces, so a row wins
// over a piece of the same name.
ItemType* ItemController::FindItemTypeByName(std::string_view name)
{
    for (const auto& type : itemTypes)
        if (Utils::EqualsIgnoreCase(type->name, name))
            return type.get();
    return nullptr;
}

// Counts types, not copies: a type with num_acquired 3 adds one. include_unacquired lifts only the
// test on num_acquired; the hat and item switches still apply.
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

// Resets the progress kept in the catalogue; the entries themselves and the items in the world
// stay.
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

// A template of the type's own wins and is used as it is. Otherwise the type's mesh is put into
// the controller's shared objItemTemplate, which needs a bound controller; the first way works
// without one, leaving the object without a parent.
engine::SceneObject* ItemController::BuildObject(const ItemType& type)
{
    if (std::optional<std::string> path = FindTemplatePath(type))
        return engine::Resources::Instantiate(*path, ControllerNode());
    const std::optional<std::string> model = FindModelPath(type);
    std::shared_ptr<engine::Mesh> mesh = model ? engine::Mesh::Load(*model) : nullptr;
    ItemController* controller = instance.Get();
    if (!mesh || !controller || controller->objItemTemplate.empty()) {
        Utils::LogError("Item model not found: '" + type.file_name + "'");
        return nullptr;
    }
    engine::SceneObject* object = engine::Resources::Instantiate(controller->objItemTemplate, ControllerNode());
    if (!object)
        return nullptr;
    // Renderer and collider get the same mesh, so the shape that is hit matches the one shown.
    // Either component may be absent from the template.
    if (auto* renderer = object->GetComponentInChildren<engine::MeshRenderer>(true))
        renderer->SetSharedMesh(mesh);
    if (auto* collider = object->GetComponentInChildren<engine::MeshCollider>(true))
        collider->SetMesh(*mesh);
    return object;
}

// The clips are set by hand, so nothing plays by itself when the item shows.
void ItemController::AddClips(engine::SceneObject& object) const
{
    auto& animation = object.AddComponent<engine::Animation>();
    animation.SetPlayAutomatically(false);
    for (size_t i = 0; i < NumClips; ++i)
        animation.AddClip(clips[i], std::string(ClipNames[i]));
}

// The clips go on before item.anim is fetched, or the handle would miss an Animation added here. A
// template that brings its own Animation keeps it and gets none of the controller's clips.
Item* ItemController::LoadItemFromTemplate(ItemType& type, bool add_anim)
{
    engine::SceneObject* object = BuildObject(type);
    if (!object)
        return nullptr;
    object->SetName(type.name);
    const ItemController* controller = instance.Get();
    if (add_anim && controller && !object->GetComponent<engine::Animation>())
        controller->AddClips(*object);
    // An unset material leaves the object with the one from its template.
    if (auto* renderer = object->GetComponentInChildren<engine::MeshRenderer>(true); renderer && controller)
        if (const auto& material = type.wearable ? controller->matEquippedItem : controller->matItem)
            renderer->SetSharedMaterial(material);
    if (auto* blend = object->GetComponentInChildren<MultiLerp>(true))
        blend->SetEnabled(false);
    Item& item = object->AddComponent<Item>();
    item.type = &type;
    item.anim = object->GetComponent<engine::Animation>();
    item.radius = type.radius;
    return &item;
}

// Returns null, with nothing registered, when no object could be built. The item starts without a
// city; the overload taking a city sets it afterwards.
Item* ItemController::CreateItem(ItemType& type, const GeoPos& geopos, float height)
{
    Item* item = LoadItemFromTemplate(type, true);
    if (!item)
        return nullptr;
    WarnMissingPivot(*item, "PivotCenter", "does not have");
    WarnMissingPivot(*item, "PivotGround", "does not have");
    if (type.wearable)
        WarnMissingPivot(*item, "PivotHead", "is wearable but does not have");
    item->current_city = nullptr;
    item->geopos = geopos;
    if (engine::Node* model = item->GetPivot("Pivot"))
        model->SetLocalScale(engine::Vec3(1));
    // The half turn about the vertical axis maps Forward to Backward and back. An ordinary item
    // therefore ends up facing the orientation's (0, 0, -1), and a wonder piece its (0, 0, 1).
    const engine::Quat turned = geopos.GetOrientationXZ() * engine::math::AngleAxis(180, engine::Vec3(0, 1, 0));
    const engine::Vec3 facing = turned * (type.isWonderPiece ? Backward : Forward);
    item->PlaceAboveGroundAt(geopos.GetWorldPos(), facing, height);
    item->Object().SetActive(false);
    GameState::items.push_back(item);
    return item;
}

Item* ItemController::CreateItem(ItemType& type, City& city, float height)
{
    Item* item = CreateItem(type, city.geopos, height);
    if (item)
        item->current_city = &city;
    return item;
}

// Searches upwards from the pivot's object, the reverse of Item::GetPivot; null when no Item is
// found.
Item* ItemController::FindItemByPivot(const engine::Node& pivot) { return pivot.Object().GetComponentInParent<Item>(); }

Item* ItemController::FindItemByType(const ItemType& type)
{
    const auto found = std::find_if(GameState::items.begin(), GameState::items.end(), [&](const Item* item) { return item->type == &type; });
    return found == GameState::items.end() ? nullptr : *found;
}

Item* ItemController::FindItemByState(Item::State state)
{
    const auto found = std::find_if(GameState::items.begin(), GameState::items.end(), [&](const Item* item) { return item->state == state; });
    return found == GameState::items.end() ? nullptr : *found;
}

// Walks a copy of the list, so the loop holds even if Popup changes GameState::items. The position
// is taken afresh from the item's city, if it has one, before the item is placed.
void ItemController::ShowAllItems()
{
    for (Item* item : std::vector<Item*>(GameState::items)) {
        if (const City* city = item->current_city)
            item->geopos = city->geopos;
        const engine::Vec3 facing = item->geopos.GetOrientationXZ() * Backward;
        item->PlaceAboveGroundAt(item->geopos.GetWorldPos(), facing, Item::heightAboveGroundOnSpot);
        item->Popup();
    }
}

void ItemController::HideAllItems()
{
    for (Item* item : std::vector<Item*>(GameState::items))
        item->Hide();
}

// The loop ends because Destroy takes the item out of GameState::items at once; were that removal
// delayed, back() would return the same item again. The follower entry is erased first, while its
// handle can still be compared with the item.
void ItemController::DestroyAllItems()
{
    while (!GameState::items.empty()) {
        Item* last = GameState::items.back();
        std::erase_if(FollowController::listFollowers, [last](const auto& h) { return h.Get() == last; });
        last->Destroy();
    }
    GameState::items.clear();
}

// A distance of exactly PickupDistance is still too far. An empty city or an occupant that is no
// Item fails the cast and is ignored. The state test keeps a further call from restarting a
// running pick-up and leaves a worn hat alone.
void ItemController::OnCityProximity(City& city, float dist)
{
    if (dist >= PickupDistance)
        return;
    auto* item = dynamic_cast<Item*>(city.GetCurrentOccupant());
    if (item && item->state != Item::State::PICKINGUP && item->state != Item::State::EQUIPPED)
        item->PickUp();
}

void ItemController::ReadFields(engine::FieldReader& fields)
{
    for (size_t i = 0; i < NumClips; ++i)
        if (fields.Read(ClipFields[i], clipPaths[i])) {
            // The path is kept even when the clip fails to load, so WriteFields still writes it
            // back.
            clips[i] = engine::AnimationClip::Load(clipPaths[i]);
            if (!clips[i])
                fields.Report(ClipFields[i], "no clip '" + clipPaths[i] + "'");
        }
    fields.Read("objItemTemplate", objItemTemplate);
    if (fields.Read("matItem", matItemPath))
        matItem = engine::Material::Load(matItemPath);
    if (fields.Read("matEquippedItem", matEquippedItemPath))
        matEquippedItem = engine::Material::Load(matEquippedItemPath);
}

// Writes the stored paths rather than the loaded objects. Empty clip and material paths are left
// out, while objItemTemplate is written in any case.
void ItemController::WriteFields(engine::FieldWriter& fields) const
{
    for (size_t i = 0; i < NumClips; ++i)
        if (!clipPaths[i].empty())
            fields.Write(ClipFields[i], clipPaths[i]);
    fields.Write("objItemTemplate", objItemTemplate);
    if (!matItemPath.empty())
        fields.Write("matItem", matItemPath);
    if (!matEquippedItemPath.empty())
        fields.Write("matEquippedItem", matEquippedItemPath);
}

// Frees the types, so pointers from FindItemTypeByName and each Item::type become invalid.
// GameState::items is not touched here, so the items should be destroyed first.
void ItemController::Reset()
{
    instance = nullptr;
    itemTypes.clear();
}

} // namespace game
