/*
 * Shows one landmark with its three pieces and plays the pop-up of newly won ones. UpdateStatus
 * redraws the slot from the souvenir's WonderInfo and the pieces' ItemType, and answers whether a
 * piece still waits for its announcement. The announcement sequence then reveals the waiting
 * pieces in array order and marks their types, which the next UpdateStatus reads back. Remove
 * undoes both the looks and the marks.
 */
#include "progression/SouvenirSlot.h"

#include "characters/Item.h"
#include "characters/ItemType.h"
#include "globe/PoofController.h"
#include "world/Wonder.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

constexpr float PopupWaits[] = {0.25f, 0.25f, 0.15f};
constexpr float PuffVelocity = 0.5f;
constexpr float PuffLifetime = 1;
constexpr float EndWait = 0.5f;

bool Pending(const ItemType& type) { return type.num_acquired > 0 && !type.announcedInInventory; }

} // namespace

WonderInfo* SouvenirSlot::Info() const { return souvenir ? souvenir->info : nullptr; }

bool SouvenirSlot::IsAcquired() const
{
    const WonderInfo* info = Info();
    return info && info->acquired;
}

bool SouvenirSlot::HasAcquiredPart() const
{
    for (const auto& piece : pieces)
        if (piece && piece->type && piece->type->num_acquired > 0)
            return true;
    return false;
}

int SouvenirSlot::Depth() const
{
    const WonderInfo* info = Info();
    return info ? info->dependencyDepth : 0;
}

engine::SceneObject* SouvenirSlot::Model() const { return souvenir ? &souvenir->Object() : nullptr; }

bool SouvenirSlot::UpdateStatus()
{
    Object().SetActive(true);
    TurnToRest();
    const bool acquired = IsAcquired();
    // The landmark changes material with ownership of the whole, not of its pieces: with all three
    // pieces won but the landmark unclaimed it still gets MaterialOff.
    if (engine::SceneObject* model = Model())
        SetFirstMeshMaterial(*model, acquired ? MaterialOn() : MaterialOff());
    ShowName(acquired);
    bool pending = false;
    for (const auto& piece : pieces) {
        if (!piece || !piece->type)
            continue;
        pending = pending || Pending(*piece->type);
        // A piece that is won but not announced stays hidden here, so that its pop-up can reveal
        // it.
        piece->Object().SetActive(piece->type->announcedInInventory);
    }
    if (pivotClaimButton)
        pivotClaimButton->SetActive(false);
    return pending;
}

void SouvenirSlot::PopUp(Item& piece) const
{
    // An Animation already under the piece is expected to hold the clip souvenir_popup. Only a
    // piece without one gets it built here, and it needs both a node "Pivot" and a loadable clip;
    // failing either, the piece simply appears without the motion.
    engine::Animation* anim = piece.Object().GetComponentInChildren<engine::Animation>(true);
    if (!anim) {
        engine::Node* pivot = piece.GetPivot("Pivot");
        const auto clip = animPopup.empty() ? nullptr : engine::AnimationClip::Load(animPopup);
        if (!pivot || !clip)
            return;
        anim = &pivot->Object().AddComponent<engine::Animation>();
        anim->SetPlayAutomatically(false);
        anim->AddClip(clip, "souvenir_popup");
    }
    anim->Play("souvenir_popup");
    // Applies the first frame of the clip at once, so the piece is not drawn in its resting pose
    // before the motion starts.
    anim->Sample();
}

engine::Sequence SouvenirSlot::Sequence_AnnounceNewItems(float /*speed_factor*/) { return Sequence_AnnounceNewItems(); }

engine::Sequence SouvenirSlot::Sequence_AnnounceNewItems()
{
    for (const auto& handle : pieces) {
        Item* piece = handle.Get();
        if (!piece || !piece->type || !Pending(*piece->type))
            continue;
        piece->Object().SetActive(true);
        PopUp(*piece);
        // The waits add up to 0.65 seconds between the start of the pop-up and the puff.
        for (const float wait : PopupWaits)
            co_await engine::wait::Seconds {wait};
        if (engine::Node* ground = piece->GetPivot("PivotGround"))
            PoofController::AddCirclePoofUi(ground->Position(), ground->Up(), PuffVelocity, PuffLifetime);
        if (animSlot)
            animSlot->Play("slot_acquire_piece");
        // Marked only after the pop-up has run, so a sequence stopped during the waits leaves the
        // piece pending for the next opening.
        piece->type->announcedInInventory = true;
    }
    co_await engine::wait::Seconds {EndWait};
}

void SouvenirSlot::AnnounceNewItems() { StartSequence(Sequence_AnnounceNewItems()); }

void SouvenirSlot::Remove()
{
    if (engine::SceneObject* model = Model())
        SetFirstMeshMaterial(*model, MaterialOff());
    for (const auto& piece : pieces) {
        if (!piece)
            continue;
        piece->Object().SetActive(false);
        // Only the mark is cleared, not num_acquired: a piece whose count is still above zero
        // would be pending again.
        if (piece->type)
            piece->type->announcedInInventory = false;
    }
}

void SouvenirSlot::OnClaim()
{
    if (WonderInfo* info = Info())
        WonderController::AcquireWonder(*info, true, true);
}

} // namespace game
