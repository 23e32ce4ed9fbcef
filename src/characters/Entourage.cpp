/*
 * Puts one animation state on the avatar, the focus character, the parked characters who are awake
 * and the followers that are characters, and turns the followers toward a node when one is given.
 */
#include "characters/Entourage.h"

#include "characters/FollowController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"

#include "core/GameState.h"

#include "engine/scene/Node.h"

namespace game {

void Entourage::SetReactions(NPC* focus_npc, CharacterController::State state, engine::Node* turn_toward,
    bool /*also_turn_player*/)
{
    if (CharacterController* avatar = NPCController::player.Get())
        avatar->SetAnimationState(state);
    if (focus_npc)
        focus_npc->SetAnimationState(state);
    if (const City* city = GameState::currentCity) {
        // The focus character already has the state, so it is skipped here. Only this loop tests
        // for sleep.
        for (NPC* parked : city->parkedNPCs)
            if (parked && parked != focus_npc && !parked->IsSleeping())
                parked->SetAnimationState(state);
    }
    for (const auto& handle : FollowController::listFollowers) {
        Collectible* follower = handle.Get();
        if (!follower)
            continue;
        // Items in the line fail this cast and get no state, but they still turn below.
        if (auto* character = dynamic_cast<CharacterController*>(follower))
            character->SetAnimationState(state);
        if (turn_toward)
            follower->TurnTowards(turn_toward->Position());
    }
}

} // namespace game
