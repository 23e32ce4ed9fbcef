#include "characters/ArrivalCast.h"

#include "characters/FollowController.h"
#include "characters/MissionStateHooks.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/CutSceneHooks.h"

#include "core/GameState.h"
#include "core/Hook.h"

#include "engine/scene/Node.h"

namespace game {

namespace {

constexpr float EastBearing = 90;
// Parked characters elsewhere look toward the globe's bottom, so they face the camera from above.
const engine::Vec3 FarBelow {0, -10, 0};

// In progress and satisfied: the mission can be completed now.
bool IsReady(MissionStateHooks& missions, const Mission* mission)
{
    return mission && missions.IsInProgress(*mission) && missions.IsSatisfied(*mission);
}

bool IsCoolingDown(const NPC& npc)
{
    MissionStateHooks* missions = Hook<MissionStateHooks>::Get();
    return npc.currentMission && missions && missions->IsFailed(*npc.currentMission);
}

int IndexInLine(const NPC& npc)
{
    const auto& line = FollowController::listFollowers;
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i].Get() == &npc)
            return int(i);
    return -1;
}

} // namespace

// Without missions or cut-scenes nothing can start, and a true here would repeat the checks forever.
bool ArrivalCast::DeliverSatisfiedFollower(City& city)
{
    MissionStateHooks* missions = Hook<MissionStateHooks>::Get();
    if (!missions || !Hook<CutSceneHooks>::Get())
        return false;
    for (const auto& follower : FollowController::listFollowers)
        if (auto* npc = dynamic_cast<NPC*>(follower.Get()); npc && IsReady(*missions, npc->currentMission)) {
            FollowController::DeliverNPC(*npc, &city);
            return true;
        }
    return false;
}

bool ArrivalCast::CompleteParkedStationaryMission(City& city)
{
    MissionStateHooks* missions = Hook<MissionStateHooks>::Get();
    CutSceneHooks* scenes = Hook<CutSceneHooks>::Get();
    if (!missions || !scenes)
        return false;
    for (NPC* npc : city.parkedNPCs)
        if (npc && npc->currentMission && missions->IsStationary(*npc->currentMission)
            && IsReady(*missions, npc->currentMission)) {
            scenes->StartMissionComplete(*npc);
            return true;
        }
    return false;
}

bool ArrivalCast::HasParkedCharacters(const City& city) { return !city.parkedNPCs.empty(); }

bool ArrivalCast::BeginApproachOfFirstParked(City& city)
{
    MissionStateHooks* missions = Hook<MissionStateHooks>::Get();
    if (!missions || city.parkedNPCs.empty() || !city.parkedNPCs.front())
        return false;
    Mission* mission = city.parkedNPCs.front()->currentMission;
    return mission && missions->BeginApproach(*mission);
}

void ArrivalCast::CompleteFirstSatisfiedMission()
{
    MissionStateHooks* missions = Hook<MissionStateHooks>::Get();
    CutSceneHooks* scenes = Hook<CutSceneHooks>::Get();
    if (!missions || !scenes)
        return;
    for (Mission* mission : GameState::activeMissions)
        if (mission && missions->IsSatisfied(*mission) && !missions->IsCompleted(*mission)) {
            if (NPC* npc = missions->Character(*mission))
                scenes->StartMissionComplete(*npc);
            return;
        }
}

void ArrivalCast::MakeAllCharactersDisappear() { NPCController::MakeAllCharactersDisappear(false, true); }

std::optional<engine::Vec3> ArrivalCast::BringInFollowers(City& current)
{
    const engine::Vec3 city = current.GetNode().Position();
    for (const auto& handle : NPCController::listNPCs) {
        NPC* npc = handle.Get();
        const int index = npc ? IndexInLine(*npc) : -1;
        if (index < 0)
            continue;
        engine::Vec3 facing {0, 0, 1};
        npc->AppearAt(FollowController::GetPositionInFollowerLine(index, facing), city);
    }
    const auto& line = FollowController::listFollowers;
    if (line.empty() || !line.front())
        return std::nullopt;
    return line.front()->GetNode().Position();
}

void ArrivalCast::BringInParkedCharacters(City& current, std::optional<engine::Vec3> sidePoint)
{
    for (const auto& handle : NPCController::listNPCs) {
        NPC* npc = handle.Get();
        if (!npc || !npc->current_city || npc->IsFollowing())
            continue;
        if (npc->current_city == &current)
            BringInBeside(*npc, current, sidePoint);
        else
            BringInElsewhere(*npc, *npc->current_city);
    }
}

// Beside the city, on the side away from the follower line, so the two never stand on each other.
void ArrivalCast::BringInBeside(NPC& npc, City& current, std::optional<engine::Vec3> sidePoint)
{
    const engine::Vec3 spot = current.GetParkedNPCSpot(npc);
    engine::Vec3 dir = current.geopos.GetDirFromBearing(EastBearing);
    if (sidePoint && engine::math::Dot(*sidePoint - spot, dir) > 0)
        dir = -dir;
    const CharacterController* avatar = NPCController::player.Get();
    const float gap = npc.radius + (avatar ? avatar->radius : 0);
    const engine::Vec3 at = NPCController::GetPointOnSurfaceOrConnection(spot + dir * gap, npc.current_city);
    const engine::Vec3 city = current.GetNode().Position();
    npc.AppearAt(at, city);
    npc.walkTargetPos = city;
    if (IsCoolingDown(npc))
        npc.SetNextAnimationState(CharacterController::State::SLEEP);
}

void ArrivalCast::BringInElsewhere(NPC& npc, City& city)
{
    npc.AppearAt(city.GetParkedNPCSpot(npc), FarBelow);
    if (city.IsRegionLocked())
        npc.SetNextAnimationState(CharacterController::State::IDLE_ALONE);
    else if (IsCoolingDown(npc))
        npc.SetNextAnimationState(CharacterController::State::SLEEP);
}

} // namespace game
