/*
 * Shows an item on its slot and pops it up once after it has been acquired. UpdateStatus hides an
 * acquired item that is not yet announced and returns true for it; the announcement makes it
 * visible, plays its clip and sets the flag on the item's type.
 */
#include "progression/ItemSlot.h"

#include "characters/Item.h"
#include "characters/ItemType.h"

#include "engine/animation/Animation.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

constexpr float EndWait = 0.5f;

} // namespace

ItemType* ItemSlot::Type() const { return item ? item->type : nullptr; }

bool ItemSlot::IsAcquired() const
{
    const ItemType* type = Type();
    return type && type->num_acquired > 0;
}

bool ItemSlot::Pending() const { return IsAcquired() && !Type()->announcedInInventory; }

int ItemSlot::Depth() const
{
    const ItemType* type = Type();
    return type ? type->dependencyDepth : 0;
}

engine::SceneObject* ItemSlot::Model() const { return item ? &item->Object() : nullptr; }

bool ItemSlot::UpdateStatus()
{
    const bool acquired = IsAcquired();
    const bool pending = Pending();
    Object().SetActive(true);
    TurnToRest();
    if (engine::SceneObject* model = Model()) {
        SetFirstMeshMaterial(*model, acquired ? MaterialOn() : MaterialOff());
        model->SetActive(!pending);
    }
    ShowName(acquired);
    return pending;
}

// The pop-up has a fixed length, so the factor is dropped.
engine::Sequence ItemSlot::Sequence_AnnounceNewItems(float /*speed_factor*/) { return Sequence_AnnounceNewItems(); }

engine::Sequence ItemSlot::Sequence_AnnounceNewItems()
{
    if (Pending()) {
        item->Object().SetActive(true);
        if (engine::Animation* anim = item->anim.Get()) {
            anim->Play("item_popup");
            // Applies the clip's pose straight away, so the item is not seen first in its resting
            // pose.
            anim->Sample();
        }
        // Set even when the item has no animation, so it is not announced twice.
        item->type->announcedInInventory = true;
    }
    co_await engine::wait::Seconds {EndWait};
}

void ItemSlot::AnnounceNewItems() { StartSequence(Sequence_AnnounceNewItems()); }

} // namespace game
