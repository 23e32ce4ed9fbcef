#pragma once

#include "progression/SubPage.h"

#include <memory>

namespace engine {
class Material;
}

namespace game {

class ItemType;
class WonderInfo;

// The landmarks, each with its three pieces standing on it as the player collects them.
class SubPage_Souvenirs : public SubPage {
public:
    static inline SubPage_Souvenirs* instance = nullptr;
    static inline WonderInfo* lastAcquiredWonder = nullptr;
    static inline ItemType* lastAcquiredPiece = nullptr;

    // The full material of the piece models.
    std::shared_ptr<engine::Material> matItemOn;

    static void AcquirePiece(ItemType& type);
    static void AcquireWonder(WonderInfo& info);
    static void Forget();
    static void Reset();

    void Init() override;
    int GetCount(int& num_acquired) const override;
    const Looks& GetLooks() const override;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void BuildSlots() override;
    void SetUpSlot(CollectionSlot& slot) override;
    void ForgetAcquisitions() override { Forget(); }
    void OnRemoved() override;
};

} // namespace game
