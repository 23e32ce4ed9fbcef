#include "tools/autoplay/AutoPlay.h"

#include "missions/DependencyNode.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/SuperMission.h"

#include "characters/CharacterController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "progression/Page_RegionUnlock.h"

#include "globe/CameraController.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Objective.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/StatusBarHooks.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace game {

namespace {

// The avatar arrives at the city as if it had walked there, without the arrival's side effects.
void MoveAvatarTo(City& city)
{
    if (CharacterController* avatar = NPCController::player.Get())
        avatar->PlaceAt(city.geopos);
    if (const City* from = GameState::currentCity)
        GameState::distTravelled += int(from->geopos.GetDistTo(city.geopos) * 1000);
    GameState::currentCity = &city;
    ++city.numVisits;
    CameraController::StartDefaultGeoPosLerp(city.geopos);
}

bool AllObjectivesHold(const RegionLock& lock)
{
    return std::ranges::all_of(lock.objectives, [](const auto& objective) {
        const Objective* o = objective.Get();
        return o && o->IsObjectiveMet();
    });
}

} // namespace

void AutoPlay::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void AutoPlay::CompleteMissionInstantly(Mission& mission, bool silent, bool spawn_new_missions, bool move_avatar)
{
    if (mission.superMission)
        engine::Log::Message("COMPLETING MISSION " + mission.superMission->title);
    mission.CompleteInstantly();
    if (move_avatar && mission.pickupCity)
        MoveAvatarTo(*mission.pickupCity);
    if (spawn_new_missions)
        MissionController::SpawnNewMissionMaybe(false);
    if (silent) {
        PerformPendingUnlocksInstantly();
        CompletePendingLevelUp();
    }
}

// Refreshing a lock's objectives marks them seen, so the same lock is not found again for them.
void AutoPlay::PerformPendingUnlocksInstantly()
{
    while (RegionLock* lock = RegionController::FindNewUnlocks()) {
        for (const auto& objective : lock->objectives)
            if (Objective* o = objective.Get())
                o->Refresh();
        Region* region = lock->region.Get();
        if (!region || !AllObjectivesHold(*lock))
            continue;
        region->unlocked = true;
        DependencyNode::SetAcquired(DependencyNode::Type::REGION, region->Object().Name());
        CityController::InvalidateAllPrecalculatedRoutes();
        Page_RegionUnlock::RefreshRegionStyles(false);
        RemoveUncompletableMissionsFromRegion(0, false);
    }
}

void AutoPlay::CompletePendingLevelUp()
{
    if (!GameState::IsLevelComplete())
        return;
    GameState::SetLevel(GameState::level + 1);
    if (auto* bar = Hook<StatusBarHooks>::Get())
        bar->RefreshFromGameState();
}

void AutoPlay::RemoveUncompletableMissionsFromRegion(int /*region_index*/, bool /*force*/)
{
    SuperMission::CheckAllCompletabilities();
}

} // namespace game
