#pragma once

#include "progression/SubPage_Items.h"

#include "engine/ui/UiMessageReceiver.h"

namespace game {

// The hats, laid out as the items are; the centred hat, owned and at rest, can be put on the avatar.
class SubPage_Hats : public SubPage_Items, public engine::UiMessageReceiver {
public:
    static inline SubPage_Hats* instance = nullptr;
    static inline ItemType* lastAcquiredHat = nullptr;

    static constexpr float HatHeight = 0.4f;

    engine::Handle<engine::SceneObject> btnEquip;

    static void AcquireHat(ItemType& type);
    static void Forget() { lastAcquiredHat = nullptr; }
    static void Reset();

    void Init() override;
    const Looks& GetLooks() const override;
    // A fresh copy of the centred hat on the avatar's head, in place of the one worn.
    void OnEquip();
    void OnUiMessage(std::string_view message) override;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    bool Lists(const ItemType& type) const override;
    float ScaleFactor() const override { return 1.5f; }
    void ShowInfo(bool shown) override;
    void ForgetAcquisitions() override { Forget(); }
    void OnRemoved() override;
};

} // namespace game
