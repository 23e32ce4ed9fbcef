#pragma once

#include "progression/CollectionSlot.h"

namespace game {

class Item;
class ItemType;

// An item or a hat: ghosted until owned, hidden (not ghosted) while its announcement is pending.
class ItemSlot : public CollectionSlot {
public:
    engine::Handle<Item> item;

    bool UpdateStatus() override;
    engine::Sequence Sequence_AnnounceNewItems(float speed_factor) override;
    engine::Sequence Sequence_AnnounceNewItems();
    void AnnounceNewItems();
    bool IsAcquired() const override;
    int Depth() const override;
    engine::SceneObject* Model() const override;

    ItemType* Type() const;

private:
    bool Pending() const;
};

} // namespace game
