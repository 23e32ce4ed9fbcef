/*
 * Shows a character on its slot and reveals it once after it has been acquired. UpdateStatus sets
 * material, visibility and name, and returns true while the reveal is outstanding; the
 * announcement sequence then shows the model and sets announcedInInventory, which ends that
 * pending state.
 */
#include "progression/CharacterSlot.h"

#include "characters/NPC.h"
#include "characters/NPCInfo.h"
#include "core/Utils.h"

#include "engine/animation/Animator.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

constexpr float AnnounceSeconds = 1.5f;
constexpr float FactorForIdle = 2;

} // namespace

NPCInfo* CharacterSlot::Info() const { return npc ? npc->info : nullptr; }

bool CharacterSlot::IsAcquired() const
{
    const NPCInfo* info = Info();
    return info && info->acquired;
}

bool CharacterSlot::Pending() const { return IsAcquired() && !Info()->announcedInInventory; }

int CharacterSlot::Depth() const
{
    const NPCInfo* info = Info();
    return info ? info->dependencyDepth : 0;
}

engine::SceneObject* CharacterSlot::Model() const { return npc ? &npc->Object() : nullptr; }

bool CharacterSlot::UpdateStatus()
{
    const bool acquired = IsAcquired();
    const bool pending = Pending();
    Object().SetActive(true);
    TurnToRest();
    if (NPC* model = npc.Get()) {
        Utils::SetMaterialInSubtree(model->GetNode(), acquired ? MaterialOn() : MaterialOff());
        model->Object().SetActive(!pending);
        if (!pending) {
            model->SetAnimationState(CharacterController::State::NONE);
            model->SetAnimationState(CharacterController::State::IDLE);
        }
    }
    ShowName(acquired);
    return pending;
}

engine::Sequence CharacterSlot::Sequence_AnnounceNewItems(float speed_factor)
{
    co_await engine::wait::EndOfFrame {};
    // Pending implies that both npc and its info exist, so neither is checked again below.
    if (Pending()) {
        npc->Object().SetActive(true);
        if (engine::Animator* animator = npc->anim.Get()) {
            // A factor of exactly 2 still plays the appear clip, at double speed; 3 goes straight
            // to idle at normal speed.
            const bool idle = speed_factor > FactorForIdle || !animator->HasState("appear_in_inventory");
            animator->Play(idle ? "idle" : "appear_in_inventory");
            animator->SetSpeed(idle ? 1 : speed_factor);
        }
        Info()->announcedInInventory = true;
    }
    // Runs with nothing to announce as well. A factor of 3 waits 0.5 s; the factor must not be
    // zero.
    co_await engine::wait::Seconds {AnnounceSeconds / speed_factor};
}

} // namespace game
