#pragma once

#include "progression/Carousel.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Sequence.h"

#include <string>
#include <vector>

namespace engine {
class Node;
} // namespace engine

namespace game {

class CollectionSlot;
class ItemType;
class NPCInfo;

// One tab of the trunk: a line of slots, 500 units apart, that the player drags under a fixed centre.
// The line glides after a flick and springs onto the nearest entry; what was acquired since the last
// opening is announced when the tab opens. The tabs differ in their catalogue and a few looks (Looks).
class SubPage : public engine::Component {
public:
    // What tells the tabs apart beyond their catalogue.
    struct Looks {
        float restAngle = 150;
        // The announcement moves the focus to each announced entry in turn.
        bool focusFollowsAnnouncement = false;
        // A closing trunk still lets the line settle (without tick, focus, turning or culling).
        bool settlesWhileClosing = true;
        // Off-screen slots are hidden, not only turned back.
        bool hidesOffScreen = false;
        // Open shows the tab before refreshing its slots.
        bool showsBeforeRefresh = false;
        Carousel::Thresholds thresholds;
    };

    static constexpr float TurnDegreesPerSecond = 45;

    engine::Handle<CollectionSlot> slotTemplate;
    engine::Handle<engine::SceneObject> pivotLine;
    Carousel carousel;
    std::vector<engine::Handle<CollectionSlot>> slots;
    std::vector<engine::Handle<CollectionSlot>> slotsToAnnounce;
    float focusIdx = 0;
    bool closing = false;

    virtual void Init();
    virtual void ClearContent();
    // Builds the slots once; later calls do nothing.
    virtual void LoadContent();
    virtual void UpdateContent();
    virtual void UpdateLanguage();
    // The entries the collection has; num_acquired gets how many the player has.
    virtual int GetCount(int& num_acquired) const = 0;
    virtual void Open();
    virtual void Close();

    // A slot's speed at announce position j of n.
    virtual float SpeedFactor(int /*j*/, int /*n*/) const { return 1; }
    virtual const Looks& GetLooks() const = 0;

    bool IsLoaded() const { return loaded; }
    int IndexOf(const CollectionSlot& slot) const;
    // Sets the line to a position at once.
    void PlaceLine();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

    // The newest acquisition of a collection: with the policy of announcing only the newest, the one
    // before it counts as announced. The same entry again keeps its own mark.
    static void RememberAcquisition(ItemType*& last, ItemType& type);
    static void RememberAcquisition(NPCInfo*& last, NPCInfo& info);

protected:
    void Tick() override;

    // The tab's catalogue into slots, each from AddSlot, in catalogue order.
    virtual void BuildSlots() = 0;
    virtual void ForgetAcquisitions() = 0;
    // The centred entry's info came or went (hats: the equip button).
    virtual void ShowInfo(bool /*shown*/) {}
    // A clone of the slot template named after its entry and labelled with its name, appended to the
    // list; without a template the model goes again and the answer is null.
    template <class Slot>
    Slot* AddSlot(const std::string& name, engine::SceneObject& model);
    // The entries of a catalogue the tab lists, and in num_acquired how many of them the player has.
    template <class Catalogue, class Listed, class Owned>
    static int CountEntries(const Catalogue& catalogue, Listed listed, Owned owned, int& num_acquired)
    {
        int total = 0;
        num_acquired = 0;
        for (const auto& entry : catalogue)
            if (listed(*entry)) {
                ++total;
                num_acquired += owned(*entry) ? 1 : 0;
            }
        return total;
    }
    // Sorted by depth and hung on the line, each with its model.
    void ArrangeSlots();
    virtual void SetUpSlot(CollectionSlot& slot) = 0;

    engine::Sequence Sequence_AnnounceNewItems();

private:
    void CapturePointer() const;
    void StepCarousel();
    void CullSlots() const;
    engine::SceneObject* CloneTemplate(const std::string& name);
    void SetName(CollectionSlot& slot, const std::string& name) const;

    bool loaded = false;
};

template <class Slot>
Slot* SubPage::AddSlot(const std::string& name, engine::SceneObject& model)
{
    engine::SceneObject* clone = CloneTemplate(name);
    Slot* slot = clone ? clone->GetComponent<Slot>() : nullptr;
    if (!slot) {
        engine::SceneObject::Destroy(model);
        return nullptr;
    }
    slots.emplace_back(slot);
    SetName(*slot, name);
    return slot;
}

} // namespace game
