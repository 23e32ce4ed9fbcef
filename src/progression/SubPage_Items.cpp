/*
 * Lists collectible item types and turns each into a slot showing its model on a turntable.
 * Counting and slot building both go through the virtual Lists, so a derived page that changes the
 * filter changes both together. BuildSlots loads and attaches the models, and SetUpSlot later
 * poses, scales and places each one. The last acquired type and the page instance are static, and
 * Reset clears both.
 */
#include "progression/SubPage_Items.h"

#include "progression/ItemSlot.h"

#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "core/Utils.h"

#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"

namespace game {

namespace {

constexpr float StandHeight = 50;

} // namespace

void SubPage_Items::AcquireItem(ItemType& type)
{
    // Wearables and wonder pieces are skipped here; the hat and souvenir pages remember those in
    // their own static fields.
    if (!type.wearable && !type.isWonderPiece)
        RememberAcquisition(lastAcquiredItem, type);
}

void SubPage_Items::Reset()
{
    Forget();
    instance = nullptr;
}

void SubPage_Items::Init()
{
    instance = this;
    SubPage::Init();
}

const SubPage::Looks& SubPage_Items::GetLooks() const
{
    static const Looks looks {};
    return looks;
}

bool SubPage_Items::Lists(const ItemType& type) const
{
    return !type.isWonderPiece && type.showInInventory && !type.wearable && type.canBeAcquired;
}

int SubPage_Items::GetCount(int& num_acquired) const
{
    return CountEntries(
        ItemController::itemTypes, [this](const ItemType& type) { return Lists(type); },
        [](const ItemType& type) { return type.num_acquired > 0; }, num_acquired);
}

void SubPage_Items::BuildSlots()
{
    for (const auto& type : ItemController::itemTypes) {
        if (!Lists(*type))
            continue;
        // A type whose model fails to load gets no slot, yet GetCount still counts it, since it
        // looks at types and not at slots.
        Item* model = ItemController::LoadItemFromTemplate(*type, true);
        if (!model)
            continue;
        CollectionSlot::Disarm(model->Object());
        if (ItemSlot* slot = AddSlot<ItemSlot>(type->name, model->Object()))
            slot->item = model;
    }
}

void SubPage_Items::SetUpSlot(CollectionSlot& base)
{
    // The unchecked cast relies on BuildSlots adding nothing but ItemSlot; a derived page that
    // adds another slot type must override this method too.
    auto& slot = static_cast<ItemSlot&>(base);
    Item* item = slot.item.Get();
    if (!item || !item->type)
        return;
    if (engine::Node* anchor = item->GetPivot("PivotDiorama")) {
        item->SetAnchorAsControlPivot(*anchor);
        // The anchor, not the model's origin, stands at the turntable's centre.
        if (engine::Node* animated = item->GetPivotAnim()) {
            animated->SetLocalPosition(engine::Vec3(0));
            animated->SetLocalRotation(engine::math::Identity());
        }
    } else {
        Utils::LogError("Item named '" + item->Object().Name() + "' does not have a PivotDiorama");
    }
    slot.Hang(item->Object());
    Utils::SetLayerInSubtree(item->GetNode(), engine::Layers::NameToLayer(CollectionSlot::Layer3D));
    // The factor multiplies the type's own scale: a type scaled 2 is shown at 2 here and at 3 on a
    // page whose ScaleFactor is 1.5.
    if (engine::Node* turntable = slot.Turntable())
        turntable->SetLocalScale(engine::Vec3(item->type->scale * ScaleFactor()));
    // A larger offset lowers the model: with StandHeight 50, an offset of 20 puts the stand at
    // height 30.
    if (engine::Node* stand = slot.Stand())
        stand->SetLocalPosition({0, StandHeight - item->type->offset, 0});
}

void SubPage_Items::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

} // namespace game
