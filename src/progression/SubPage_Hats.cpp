/*
 * Remembers the latest wearable type acquired and puts a chosen hat on the avatar. The page
 * inherits slot building, layout and counting from SubPage_Items, and steers them through its own
 * filter, scale and looks. A button press arrives as a text message, which leads through the
 * focused slot to the hat's type and then to a newly created item. The page registers itself as
 * the shared instance in Init and withdraws on removal.
 */
#include "progression/SubPage_Hats.h"

#include "progression/ItemSlot.h"

#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "core/Analytics.h"
#include "core/GameState.h"
#include "world/City.h"

#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <cmath>

namespace game {

void SubPage_Hats::AcquireHat(ItemType& type)
{
    // Types that are not wearable are ignored without a message, so a caller can pass any acquired
    // type.
    if (type.wearable)
        RememberAcquisition(lastAcquiredHat, type);
}

void SubPage_Hats::Reset()
{
    Forget();
    instance = nullptr;
}

void SubPage_Hats::ReadFields(engine::FieldReader& fields)
{
    SubPage::ReadFields(fields);
    fields.Ref("btnEquip", btnEquip);
}

void SubPage_Hats::WriteFields(engine::FieldWriter& fields) const
{
    SubPage::WriteFields(fields);
    fields.Ref("btnEquip", btnEquip);
}

void SubPage_Hats::Init()
{
    instance = this;
    SubPage::Init();
    // The button starts hidden; ShowInfo tolerates an unset btnEquip, so a scene without the
    // button still works.
    ShowInfo(false);
}

const SubPage::Looks& SubPage_Hats::GetLooks() const
{
    static const Looks looks {.restAngle = 150, .focusFollowsAnnouncement = false, .settlesWhileClosing = true,
        .hidesOffScreen = false, .showsBeforeRefresh = false,
        .thresholds = {.restSpeed = 10, .restDistance = 10, .restNeedsNoDrag = true, .movingSpeed = 500, .movingDistance = 50}};
    return looks;
}

bool SubPage_Hats::Lists(const ItemType& type) const { return type.wearable && type.showInInventory && type.canBeAcquired; }

void SubPage_Hats::ShowInfo(bool shown)
{
    if (btnEquip)
        btnEquip->SetActive(shown);
}

void SubPage_Hats::OnEquip()
{
    // The focus is fractional while the row moves, so it is rounded to the nearest slot: 2.6 picks
    // slot 3. The range check also covers an empty list.
    const int index = int(std::lround(focusIdx));
    if (index < 0 || size_t(index) >= slots.size())
        return;
    const auto* slot = dynamic_cast<const ItemSlot*>(slots[size_t(index)].Get());
    ItemType* type = slot ? slot->Type() : nullptr;
    if (!type)
        return;
    // The worn hat goes before the new one is made, so the two are not worn together; if creation
    // then fails, the avatar ends up without a hat.
    if (Item* worn = ItemController::FindEquippedHat())
        worn->DisappearInAPoof(true, false);
    // Made where the player stands but belonging to no city: a worn hat occupies none.
    const GeoPos where = GameState::currentCity ? GameState::currentCity->geopos : GeoPos(0, 0, 0);
    Item* hat = ItemController::CreateItem(*type, where, HatHeight);
    if (!hat)
        return;
    hat->Object().SetActive(true);
    if (engine::Node* head = hat->GetPivot("PivotHead"))
        hat->SetAnchorAsControlPivot(*head);
    hat->state = Item::State::EQUIPPED;
    Analytics::AddEvent("equip_hat", Analytics::SendEvent::ALWAYS, "hat", type->name);
}

void SubPage_Hats::OnUiMessage(std::string_view message)
{
    if (message == "OnEquip")
        OnEquip();
    else
        engine::Log::Warning("SubPage_Hats has no handler '" + std::string(message) + "'");
}

void SubPage_Hats::OnRemoved()
{
    // Cleared only if it still points here, so removing an old page cannot unregister one that was
    // initialised later.
    if (instance == this)
        instance = nullptr;
}

} // namespace game
