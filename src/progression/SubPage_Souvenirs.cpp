/*
 * Shows each acquirable landmark as a slot, with models of its parts hung beside it. BuildSlots
 * loads the landmark models from the wonder list; SetUpSlot then hangs and scales a landmark and
 * loads its parts, so the parts exist only after that second step. Landmarks and pieces are
 * remembered separately as last acquired, and Forget drops both. The piece material must have been
 * read by ReadFields before slots are set up.
 */
#include "progression/SubPage_Souvenirs.h"

#include "progression/SouvenirSlot.h"

#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "core/Utils.h"
#include "world/Wonder.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"

namespace game {

namespace {

// The model and its direct children: the landmark's own parts keep theirs.
void SetLayerOfModel(engine::SceneObject& model)
{
    const int layer = engine::Layers::NameToLayer(CollectionSlot::Layer3D);
    model.SetLayer(layer);
    for (engine::Node* child : model.GetNode().Children())
        child->Object().SetLayer(layer);
}

} // namespace

void SubPage_Souvenirs::AcquirePiece(ItemType& type)
{
    // Only wonder pieces are remembered here, so other item types may be passed without effect.
    if (type.isWonderPiece)
        RememberAcquisition(lastAcquiredPiece, type);
}

void SubPage_Souvenirs::AcquireWonder(WonderInfo& info) { lastAcquiredWonder = &info; }

void SubPage_Souvenirs::Forget()
{
    lastAcquiredWonder = nullptr;
    lastAcquiredPiece = nullptr;
}

void SubPage_Souvenirs::Reset()
{
    Forget();
    instance = nullptr;
}

void SubPage_Souvenirs::ReadFields(engine::FieldReader& fields)
{
    SubPage::ReadFields(fields);
    matItemOn = Utils::ReadMaterial(fields, "matItemOn");
}

void SubPage_Souvenirs::Init()
{
    instance = this;
    SubPage::Init();
}

const SubPage::Looks& SubPage_Souvenirs::GetLooks() const
{
    static const Looks looks {.restAngle = 30, .focusFollowsAnnouncement = true, .settlesWhileClosing = false,
        .hidesOffScreen = true, .showsBeforeRefresh = false, .thresholds = {}};
    return looks;
}

int SubPage_Souvenirs::GetCount(int& num_acquired) const
{
    // Progress is counted in whole landmarks: one with some but not all of its pieces adds to the
    // total, and to num_acquired only once its own acquired flag is set.
    return CountEntries(
        WonderController::listWonderInfo, [](const WonderInfo& info) { return info.canBeAcquired; },
        [](const WonderInfo& info) { return info.acquired; }, num_acquired);
}

void SubPage_Souvenirs::BuildSlots()
{
    for (const auto& info : WonderController::listWonderInfo) {
        if (!info->canBeAcquired)
            continue;
        Wonder* model = WonderController::LoadWonderFromTemplate(*info);
        if (!model)
            continue;
        CollectionSlot::Disarm(model->Object());
        if (SouvenirSlot* slot = AddSlot<SouvenirSlot>(info->name, model->Object()))
            slot->souvenir = model;
    }
}

void SubPage_Souvenirs::SetUpSlot(CollectionSlot& base)
{
    // The cast is unchecked and holds because BuildSlots adds only SouvenirSlot.
    auto& slot = static_cast<SouvenirSlot&>(base);
    WonderInfo* info = slot.Info();
    engine::SceneObject* model = slot.Model();
    if (!info || !model)
        return;
    slot.Hang(*model);
    SetLayerOfModel(*model);
    if (engine::Node* turntable = slot.Turntable())
        turntable->SetLocalScale(engine::Vec3(info->scale));
    // The offset alone sets the height, with no base height added: an offset of 5 puts the stand
    // at -5.
    if (engine::Node* stand = slot.Stand())
        stand->SetLocalPosition({0, -info->offset, 0});
    for (int k = 0; k < WonderInfo::NumParts; ++k) {
        // Cleared first, so a part without a type or a model leaves null instead of a piece from
        // an earlier setup.
        slot.pieces[size_t(k)] = nullptr;
        ItemType* type = info->GetPartInfo(k);
        if (!type)
            continue;
        Item* piece = ItemController::LoadItemFromTemplate(*type, false);
        // Once the landmark is acquired, its parts count as announced. This stands before the
        // check of the model, so a part whose model failed to load is marked as well.
        if (info->acquired)
            type->announcedInInventory = true;
        if (!piece)
            continue;
        CollectionSlot::Disarm(piece->Object());
        slot.pieces[size_t(k)] = piece;
        slot.Hang(piece->Object());
        // Each piece needs its own call, because the landmark's layer was set before the pieces
        // were hung and reaches no deeper than direct children.
        SetLayerOfModel(piece->Object());
        CollectionSlot::SetFirstMeshMaterial(piece->Object(), matItemOn);
    }
    // The claim button starts hidden on every slot that gets this far, whether or not the landmark
    // is acquired.
    if (slot.pivotClaimButton)
        slot.pivotClaimButton->SetActive(false);
}

void SubPage_Souvenirs::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

} // namespace game
