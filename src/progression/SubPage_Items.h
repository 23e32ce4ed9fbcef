#pragma once

#include "progression/SubPage.h"

namespace game {

class ItemType;

// The items the player has collected on the way, neither souvenir pieces nor hats.
class SubPage_Items : public SubPage {
public:
    static inline SubPage_Items* instance = nullptr;
    static inline ItemType* lastAcquiredItem = nullptr;

    static void AcquireItem(ItemType& type);
    static void Forget() { lastAcquiredItem = nullptr; }
    static void Reset();

    void Init() override;
    int GetCount(int& num_acquired) const override;
    const Looks& GetLooks() const override;

protected:
    // Whether the tab lists the type.
    virtual bool Lists(const ItemType& type) const;
    // The turntable's scale over the type's own.
    virtual float ScaleFactor() const { return 1; }

    void BuildSlots() override;
    void SetUpSlot(CollectionSlot& slot) override;
    void ForgetAcquisitions() override { Forget(); }
    void OnRemoved() override;
};

} // namespace game
