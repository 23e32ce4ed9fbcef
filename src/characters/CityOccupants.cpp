/*
 * Links cities with the items and characters standing in them, and works out from followers, the
 * executing mission and the current city whether a taxi errand is running.
 */
#include "characters/CityOccupants.h"

#include "characters/FollowController.h"
#include "characters/Item.h"
#include "characters/MissionStateHooks.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"

#include "core/GameState.h"
#include "core/Hook.h"

#include "engine/scene/SceneObject.h"

namespace game {

namespace {

bool OnTaxiErrand(MissionStateHooks& missions, const Collectible* walker)
{
    // The cast gives null for an item, an empty city or an expired follower, so all of these count
    // as no errand.
    const auto* npc = dynamic_cast<const NPC*>(walker);
    return npc && npc->currentMission && missions.IsGenerated(*npc->currentMission);
}

} // namespace

// The controller has cleared every city; a later entry overwrites an earlier one.
void CityOccupants::AssignOccupants(const std::vector<City*>& /*cities*/)
{
    for (Item* item : GameState::items)
        if (item && item->current_city)
            item->current_city->collectible = item;
    // Characters come after items, so a city shared by both ends up with the character.
    for (const auto& handle : NPCController::listNPCs)
        if (NPC* npc = handle.Get(); npc && npc->current_city)
            npc->current_city->collectible = npc;
}

bool CityOccupants::StandsIn(const Collectible& occupant, const City& city)
{
    return occupant.Object().ActiveInHierarchy() && occupant.current_city == &city;
}

bool CityOccupants::IsTaxiErrandRunning(bool walking)
{
    MissionStateHooks* missions = Hook<MissionStateHooks>::Get();
    if (!missions)
        return false;
    for (const auto& follower : FollowController::listFollowers)
        if (OnTaxiErrand(*missions, follower.Get()))
            return true;
    if (const Mission* running = missions->ExecutingMission(); running && missions->IsGenerated(*running))
        return true;
    // The occupant of the current city counts only while the player is not walking; followers and
    // the executing mission count either way.
    return !walking && GameState::currentCity && OnTaxiErrand(*missions, GameState::currentCity->collectible);
}

} // namespace game
