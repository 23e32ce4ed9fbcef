/*
 * Fills a trunk tab with the characters that can be acquired, owned or not. BuildSlots loads a
 * model for each such entry of NPCController::listInfos and pairs it with a slot; SubPage then
 * sorts the slots and calls SetUpSlot to hang each model. GetCount filters the same list by the
 * same flag, so the two conditions have to change together.
 */
#include "progression/SubPage_Characters.h"

#include "progression/CharacterSlot.h"

#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "core/Utils.h"

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/Layers.h"

#include <algorithm>

namespace game {

void SubPage_Characters::AcquireCharacter(NPCInfo& info) { RememberAcquisition(lastAcquiredCharacter, info); }

void SubPage_Characters::Reset()
{
    Forget();
    instance = nullptr;
}

// Starts and ends slowly and hurries through the middle. Of 20 entries, the first gets 0.2 * 4 =
// 0.8, raised to 1, the eleventh 0.2 * 14 = 2.8 and the last 0.2 * 5 = 1. The cap of 5 is first
// reached with 42 entries.
float SubPage_Characters::AnnounceFactor(int j, int n) { return std::clamp(0.2f * float(std::min(j + 4, n - j + 4)), 1.0f, 5.0f); }

void SubPage_Characters::Init()
{
    instance = this;
    SubPage::Init();
}

const SubPage::Looks& SubPage_Characters::GetLooks() const
{
    static const Looks looks {.restAngle = 150, .focusFollowsAnnouncement = false, .settlesWhileClosing = false,
        .hidesOffScreen = false, .showsBeforeRefresh = true, .thresholds = {}};
    return looks;
}

int SubPage_Characters::GetCount(int& num_acquired) const
{
    return CountEntries(
        NPCController::listInfos, [](const NPCInfo& info) { return info.canBeAcquired; },
        [](const NPCInfo& info) { return info.acquired; }, num_acquired);
}

void SubPage_Characters::BuildSlots()
{
    for (const auto& info : NPCController::listInfos) {
        if (!info->canBeAcquired)
            continue;
        NPC* model = NPCController::LoadNPCFromTemplate(*info);
        // A character whose model cannot be loaded gets no slot, though GetCount still counts it.
        if (!model)
            continue;
        model->Object().SetName(info->name);
        CollectionSlot::Disarm(model->Object());
        CharacterSlot* slot = AddSlot<CharacterSlot>(info->name, model->Object());
        // AddSlot has already destroyed the model when it answers null, so the model must not be
        // touched after this point.
        if (!slot)
            continue;
        slot->npc = model;
        if (model->anim && !model->anim->HasState("appear_in_inventory"))
            engine::Log::Warning("The character '" + info->name + "' has no state appear_in_inventory: it appears in the trunk idling");
    }
}

void SubPage_Characters::SetUpSlot(CollectionSlot& base)
{
    // The cast is unchecked and relies on BuildSlots adding nothing but CharacterSlot to this tab.
    auto& slot = static_cast<CharacterSlot&>(base);
    engine::SceneObject* model = slot.Model();
    if (!model)
        return;
    slot.Hang(*model);
    Utils::SetLayerInSubtree(model->GetNode(), engine::Layers::NameToLayer(CollectionSlot::Layer3D));
}

void SubPage_Characters::OnRemoved()
{
    // Leaves the pointer alone if another tab object has registered itself since.
    if (instance == this)
        instance = nullptr;
}

} // namespace game
