/*
 * Runs one tab of the trunk, from building its slots to moving the line they hang on. Open builds
 * the slots on first use, refreshes them and starts the announcement of those with news. While
 * slotsToAnnounce holds entries the announcement moves the line and Tick leaves the carousel
 * alone; once it is empty, StepCarousel follows the finger. Both work on carousel.currentX, where
 * slot i is centred at i * Spacing and the line itself sits at minus that value.
 */
#include "progression/SubPage.h"

#include "progression/CollectionSlot.h"
#include "progression/Page_Inventory.h"

#include "characters/ItemType.h"
#include "characters/NPCInfo.h"
#include "core/Utils.h"
#include "globe/InputController.h"
#include "globe/SoundManager.h"

#include "engine/animation/Tweens.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Localization.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

const std::string CaptureName = "Inventory";
constexpr float Spacing = Carousel::Spacing;

template <class Entry>
void Remember(Entry*& last, Entry& entry)
{
    // With the policy on, winning A and then B marks A as announced, while winning A twice marks
    // nothing, so A still gets its own announcement.
    if (last && last != &entry && Page_Inventory::onlyAnnounceMostRecentAcquisition)
        last->announcedInInventory = true;
    last = &entry;
}

float UiUnitsPerPixel()
{
    const float height = engine::Device::ScreenSize().y;
    // Turns pixels into UI units: on a screen twice UiScreenHeight high, a drag of 10 pixels moves
    // the line by 5 units. A screen without height gives 0, so nothing is divided by zero and
    // drags have no effect.
    return height > 0 ? Utils::UiScreenHeight / height : 0;
}

} // namespace

void SubPage::RememberAcquisition(ItemType*& last, ItemType& type) { Remember(last, type); }
void SubPage::RememberAcquisition(NPCInfo*& last, NPCInfo& info) { Remember(last, info); }

void SubPage::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("slotTemplate", slotTemplate);
    fields.Read("forceFriction", carousel.forceFriction);
    fields.Read("forceElastic", carousel.forceElastic);
    fields.Read("forceElasticFriction", carousel.forceElasticFriction);
    fields.Read("snapThreshold", carousel.snapThreshold);
}

void SubPage::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("slotTemplate", slotTemplate);
    fields.Write("forceFriction", carousel.forceFriction);
    fields.Write("forceElastic", carousel.forceElastic);
    fields.Write("forceElasticFriction", carousel.forceElasticFriction);
    fields.Write("snapThreshold", carousel.snapThreshold);
}

void SubPage::Init()
{
    engine::Node* line = GetNode().Find("PIVOT_LINE");
    pivotLine = line ? &line->Object() : nullptr;
    if (slotTemplate)
        slotTemplate->Object().SetActive(false);
}

void SubPage::ClearContent()
{
    for (const auto& slot : slots)
        if (slot)
            slot->ClearLooks();
    slotsToAnnounce.clear();
    ForgetAcquisitions();
}

void SubPage::LoadContent()
{
    if (loaded)
        return;
    // Set before the check below, so a tab lacking its template or line logs the error once and
    // stays empty instead of trying again at each opening.
    loaded = true;
    if (!slotTemplate || !pivotLine) {
        engine::Log::Error("The trunk tab '" + Object().Name() + "' has no " +
            (slotTemplate ? "PIVOT_LINE" : "slot template") + ": it shows no entries");
        return;
    }
    BuildSlots();
    ArrangeSlots();
}

engine::SceneObject* SubPage::CloneTemplate(const std::string& name)
{
    // The entry's name becomes the object's name and doubles as the localization key:
    // UpdateLanguage reads it back from there, so renaming a slot's object would break its label.
    engine::SceneObject* clone = engine::Resources::Instantiate(slotTemplate->Object(), &pivotLine->GetNode());
    if (clone)
        clone->SetName(name);
    return clone;
}

void SubPage::SetName(CollectionSlot& slot, const std::string& name) const
{
    if (slot.labelName)
        slot.labelName->SetText(engine::Localization::Get(name));
}

void SubPage::ArrangeSlots()
{
    // The sort is stable, so entries of equal depth keep catalogue order: A, B, C with depths 1,
    // 0, 1 become B, A, C. The handles are read unchecked here, which relies on AddSlot appending
    // only slots that exist.
    std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a->Depth() < b->Depth(); });
    for (size_t i = 0; i < slots.size(); ++i) {
        CollectionSlot& slot = *slots[i];
        slot.Object().SetActive(true);
        engine::Node& node = slot.GetNode();
        node.SetParent(&pivotLine->GetNode(), false);
        node.SetLocalPosition({float(i) * Spacing, 0, 0});
        node.SetLocalScale(engine::Vec3(1));
        node.SetLocalRotation(engine::math::Identity());
        // The tab's angle replaces the slot's own, such as the 30 set by SouvenirSlot, and has to
        // be in place before the turn at the end of this loop.
        slot.restAngle = GetLooks().restAngle;
        SetUpSlot(slot);
        slot.TurnToRest();
    }
}

int SubPage::IndexOf(const CollectionSlot& slot) const
{
    const auto found = std::find_if(slots.begin(), slots.end(), [&](const auto& each) { return each.Get() == &slot; });
    return found == slots.end() ? -1 : int(found - slots.begin());
}

void SubPage::UpdateContent()
{
    slotsToAnnounce.clear();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i] || !slots[i]->UpdateStatus())
            continue;
        // Only the first slot with news takes the focus: with slots 2 and 5 pending, the tab opens
        // at 2. With none pending, the focus stays where the player left it.
        if (slotsToAnnounce.empty())
            focusIdx = float(i);
        slotsToAnnounce.push_back(slots[i]);
    }
}

void SubPage::UpdateLanguage()
{
    for (const auto& slot : slots)
        if (slot && slot->labelName)
            slot->labelName->SetText(engine::Localization::Get(slot->Object().Name()));
}

void SubPage::Open()
{
    LoadContent();
    if (GetLooks().showsBeforeRefresh) {
        Object().SetActive(true);
        UpdateContent();
    } else {
        UpdateContent();
        Object().SetActive(true);
    }
    // The line starts on the focused slot without a glide: focus 2 gives 1000. The speed is
    // cleared as well, so that no earlier flick carries on.
    carousel.currentX = focusIdx * Spacing;
    carousel.dragSpeed = 0;
    engine::Node* line = GetNode().Find("PIVOT_LINE");
    pivotLine = line ? &line->Object() : nullptr;
    if (pivotLine) {
        // A line tween of an announcement cut short would move the line on.
        engine::Tweens::Cancel(*pivotLine);
        pivotLine->SetActive(true);
        PlaceLine();
    }
    if (!slotsToAnnounce.empty())
        StartSequence(Sequence_AnnounceNewItems());
    closing = false;
}

void SubPage::Close()
{
    carousel.dragSpeed = 0;
    // From here Tick either stops the line or lets it settle, depending on settlesWhileClosing;
    // focusIdx is kept for the next opening.
    closing = true;
}

void SubPage::PlaceLine()
{
    if (pivotLine)
        pivotLine->GetNode().SetLocalPosition({-carousel.currentX, 0, 0});
}

engine::Sequence SubPage::Sequence_AnnounceNewItems()
{
    co_await engine::wait::EndOfFrame {};
    const int n = int(slotsToAnnounce.size());
    for (int j = 0; j < n; ++j) {
        const float factor = SpeedFactor(j, n);
        if (factor > 2)
            co_await engine::wait::EndOfFrame {};
        co_await engine::wait::EndOfFrame {};
        CollectionSlot* slot = slotsToAnnounce[size_t(j)].Get();
        if (!slot || !pivotLine)
            continue;
        const int index = IndexOf(*slot);
        const float x = float(index) * Spacing;
        // The line's x is the negative of the centred position, so the sum is the way still to go:
        // line at -500 and slot at 1500 leave 1000 units.
        const float distance = std::abs(pivotLine->GetNode().LocalPosition().x + x);
        // Already holds the target while the tween is under way, so the carousel later continues
        // from where the line stops and does not jump back.
        carousel.currentX = x;
        // The square root keeps long glides short: 2500 units, five slots, take 0.25 + 0.01 * 50 =
        // 0.75 seconds, and 0.25 seconds at factor 3.
        const float seconds = (0.25f + 0.01f * std::sqrt(distance)) / factor;
        engine::Tweens::MoveLocal(*pivotLine, {-x, 0, 0}, seconds).SetEase(engine::Ease::InOutQuad);
        co_await engine::wait::Seconds {seconds};
        if (GetLooks().focusFollowsAnnouncement)
            focusIdx = float(index);
        // Waits for the slot's own announcement to end before the line moves on to the next one.
        co_await slot->StartSequence(slot->Sequence_AnnounceNewItems(factor));
    }
    slotsToAnnounce.clear();
}

void SubPage::CapturePointer() const
{
    // The capture is taken on a drag and given back on release, but only if it is still this one,
    // so another owner's capture is never cleared here.
    if (InputController::IsDragging())
        InputController::SetCapture(CaptureName);
    else if ((InputController::IsDragReleased() || !InputController::IsDown()) && InputController::GetCapture() == CaptureName)
        InputController::SetCapture("");
}

void SubPage::Tick()
{
    // Comes before the early returns, so the capture is also released when the finger lifts during
    // an announcement or while closing.
    CapturePointer();
    if (!slotsToAnnounce.empty())
        return;
    if (closing && !GetLooks().settlesWhileClosing)
        return;
    StepCarousel();
}

void SubPage::StepCarousel()
{
    const float dt = engine::Time::deltaTime;
    // Empty means no drag at all, as opposed to a finger held still, which gives a movement of 0.
    std::optional<float> drag;
    if (InputController::IsDragging())
        drag = InputController::GetDeltaPos().x * UiUnitsPerPixel();
    const Carousel::Result step = carousel.Step(int(slots.size()), dt, drag, GetLooks().thresholds);
    PlaceLine();
    // Runs on each step, changed or not, and possibly again below with a corrected value, so
    // overrides must bear repeated calls.
    ShowInfo(carousel.showInfo);
    // A negative index means there is no nearest slot, and the code below uses it to index the
    // list.
    if (closing || step.nearest < 0)
        return;
    if (int(focusIdx) != step.nearest) {
        SoundManager::PlaySound("SND_INVENTORY_TICK");
        focusIdx = float(step.nearest);
    }
    const CollectionSlot* centred = slots[size_t(step.nearest)].Get();
    // An entry the player does not own shows its info only if some part of it has been won. The
    // answer is written back to the carousel, so its flag agrees with what is shown.
    if (carousel.showInfo && centred && !centred->IsAcquired()) {
        carousel.showInfo = centred->HasAcquiredPart();
        ShowInfo(carousel.showInfo);
    }
    // At 45 degrees per second, a frame of 1/60 second turns the entry by 0.75 degrees.
    if (step.wasShowing && centred)
        if (engine::Node* turntable = centred->Turntable())
            turntable->Rotate({0, TurnDegreesPerSecond * dt, 0});
    CullSlots();
}

void SubPage::CullSlots() const
{
    const engine::Vec2 screen = engine::Device::ScreenSize();
    const float half = screen.y > 0 ? screen.x * Utils::UiScreenHeight / screen.y / 2 : 0;
    // Half a slot is added on each side, so an entry is not dropped while part of it is still in
    // view. With half = 800 and the line at 1000, the range is -50 to 2050 and slots 0 to 4 stay.
    const float from = carousel.currentX - Spacing / 2 - half;
    const float to = carousel.currentX + Spacing / 2 + half;
    for (size_t i = 0; i < slots.size(); ++i) {
        CollectionSlot* slot = slots[i].Get();
        if (!slot)
            continue;
        const float x = float(i) * Spacing;
        const bool off = x < from || x > to;
        // A slot that leaves the view goes back to its resting angle, so it does not return half
        // turned.
        if (off)
            slot->TurnToRest();
        if (GetLooks().hidesOffScreen)
            slot->Object().SetActive(!off);
    }
}

} // namespace game
