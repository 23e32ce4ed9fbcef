#include "missions/SuperMission.h"

#include "missions/Act.h"
#include "missions/ActionSequence.h"
#include "missions/GeneratedMission.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/Task.h"

#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/SoundManager.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/Region.h"
#include "world/RegionController.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/ProgressionHooks.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

bool IsLocked(const City* city) { return city && city->IsRegionLocked(); }

bool IsTutorialPart1Running()
{
    ProgressionHooks* progression = Hook<ProgressionHooks>::Get();
    return progression && progression->IsTutorialInProgress1();
}

// The scripts in the order their cities and items count.
std::array<const ActionSequence*, 5> ScriptsOf(const Mission& mission)
{
    return {mission.actionsOnAccept.get(), mission.actionsOnApproach.get(), mission.actionsOnClick.get(),
        mission.actionsOnComplete.get(), mission.actionsOnDecline.get()};
}

// A mission already walked through is not walked again: SPAWN_MISSION may lead in a circle.
bool Visit(const Mission* mission, std::vector<const Mission*>& visited)
{
    if (!mission || std::ranges::find(visited, mission) != visited.end())
        return false;
    visited.push_back(mission);
    return true;
}

template <class F>
void ForEachSpawnedMission(const ActionSequence* seq, F&& f)
{
    if (!seq)
        return;
    for (const auto& action : seq->actions)
        if (action->type == Act::Type::SPAWN_MISSION)
            f(MissionController::FindMissionByTitle(action->listParams[0]));
}

bool StartsOrDone(const Mission* mission) { return mission && (mission->in_progress || mission->completed); }

} // namespace

SuperMission* SuperMission::FindSuperMission(std::string_view title)
{
    for (const auto& chain : superMissions)
        if (chain->title == title)
            return chain.get();
    return nullptr;
}

bool SuperMission::IsAvailable() const
{
    return std::ranges::any_of(missions, [](const Mission* m) { return m->available && !m->completed; });
}

bool SuperMission::IsActive() const
{
    return std::ranges::any_of(missions, [](const Mission* m) { return m->in_progress && !m->completed; });
}

bool SuperMission::IsAvailableOrActive() const { return IsAvailable() || IsActive(); }

bool SuperMission::IsCompleted() const
{
    const Mission* last = startMission;
    // A loop in the links never ends, so it is never completed.
    for (size_t steps = 0; last && last->nextMission; ++steps) {
        if (steps > missions.size())
            return false;
        last = last->nextMission;
    }
    return last && last->completed;
}

bool SuperMission::InvolvesAlreadyReservedNPC() const
{
    if (StartsOrDone(startMission))
        return false;
    return std::ranges::any_of(missions, [this](const Mission* m) {
        return m->npcInfo && IsNPCReserved(m->npcInfo) && !reservedNPCs.Contains(m->npcInfo);
    });
}

bool SuperMission::InvolvesAlreadyReservedItem() const
{
    if (StartsOrDone(startMission))
        return false;
    return std::ranges::any_of(involvedItems, [this](ItemType* item) { return IsItemReserved(item) && !reservedItems.Contains(item); });
}

bool SuperMission::InvolvesAlreadyReservedCity() const
{
    if (StartsOrDone(startMission))
        return false;
    return std::ranges::any_of(involvedCities, [this](City* city) { return IsCityReserved(city) && !reservedCities.Contains(city); });
}

bool SuperMission::CanBeCompleted() const
{
    if (!startMission || InvolvesAlreadyReservedNPC() || InvolvesAlreadyReservedItem() || InvolvesAlreadyReservedCity())
        return false;
    if (IsLocked(startMission->pickupCity))
        return false;
    return std::ranges::none_of(involvedCities, [](const City* city) { return city->IsRegionLocked(); });
}

void SuperMission::RefreshInvolvements()
{
    involvedCities.Clear();
    involvedItems.Clear();
    std::vector<const Mission*> visited;
    for (const Mission* mission : missions)
        AddInvolvementInMission(mission, visited);
}

void SuperMission::AddInvolvementInMission(const Mission* mission)
{
    std::vector<const Mission*> visited;
    AddInvolvementInMission(mission, visited);
}

void SuperMission::AddInvolvementInMission(const Mission* mission, std::vector<const Mission*>& visited)
{
    if (!mission || mission->completed || !Visit(mission, visited))
        return;
    AddInvolvedCity(mission->pickupCity);
    for (const auto& task : mission->tasks) {
        AddInvolvedCity(task->spawnCity);
        AddInvolvedCity(task->destinationCity);
        if (task->type == Task::Type::ITEM)
            AddInvolvedItem(task->itemType);
    }
    for (const ActionSequence* seq : ScriptsOf(*mission))
        AddInvolvementInActionSequence(seq, visited);
}

void SuperMission::AddInvolvementInActionSequence(const ActionSequence* seq, std::vector<const Mission*>& visited)
{
    if (!seq)
        return;
    for (const auto& action : seq->actions) {
        if (action->type == Act::Type::SPAWN_ITEM) {
            AddInvolvedItem(ItemController::FindItemTypeByName(action->listParams[0]));
            AddInvolvedCity(CityController::FindCityByName(action->listParams[1]));
        } else if (action->type == Act::Type::SPAWN_MISSION) {
            AddInvolvementInMission(MissionController::FindMissionByTitle(action->listParams[0]), visited);
        }
    }
}

void SuperMission::AddInvolvedCity(City* city)
{
    if (city)
        involvedCities.Insert(city);
}

void SuperMission::AddInvolvedItem(ItemType* item)
{
    if (item)
        involvedItems.Insert(item);
}

bool SuperMission::IsStartPickupUnlocked() const
{
    return startMission && startMission->pickupCity && !startMission->pickupCity->IsRegionLocked();
}

void SuperMission::AddCityReservations()
{
    const auto reserve = [this](City* city) {
        if (city && reservedCities.Insert(city))
            allCurrentlyReservedCities.Add(city, this);
    };
    if (IsStartPickupUnlocked()) {
        for (City* city : involvedCities)
            reserve(city);
    } else if (startMission) {
        reserve(startMission->pickupCity);
    }
}

void SuperMission::AddNPCReservations()
{
    const auto reserve = [this](NPCInfo* info) {
        if (info && reservedNPCs.Insert(info))
            allCurrentlyReservedNPCs.Insert(info);
    };
    if (IsStartPickupUnlocked()) {
        for (const Mission* mission : missions)
            reserve(mission->npcInfo);
    } else if (startMission) {
        reserve(startMission->npcInfo);
    }
}

void SuperMission::AddItemReservations()
{
    if (!IsStartPickupUnlocked())
        return;
    for (ItemType* item : involvedItems) {
        if (item->name == "ARROW_CITY" || reservedItems.Contains(item))
            continue;
        if (IsItemReserved(item))
            engine::Log::Error("Internal error: Supermission '" + title + "' reserves already reserved item '" + item->name + "'");
        reservedItems.Insert(item);
        allCurrentlyReservedItems.Insert(item);
    }
}

void SuperMission::RemoveCityReservations()
{
    for (City* city : reservedCities)
        allCurrentlyReservedCities.RemoveAll(city, this);
    reservedCities.Clear();
    // A city reserved twice by this chain, or whose own entry was lost, still lists it.
    for (bool found = true; found;) {
        found = false;
        for (const auto& [city, chains] : allCurrentlyReservedCities)
            if (std::ranges::find(chains, this) != chains.end()) {
                allCurrentlyReservedCities.RemoveAll(city, this);
                found = true;
                break;
            }
    }
}

void SuperMission::RemoveNPCReservations()
{
    for (NPCInfo* info : reservedNPCs)
        allCurrentlyReservedNPCs.Erase(info);
    reservedNPCs.Clear();
}

void SuperMission::RemoveItemReservations()
{
    for (ItemType* item : reservedItems)
        allCurrentlyReservedItems.Erase(item);
    reservedItems.Clear();
}

void SuperMission::RemoveReservations()
{
    RemoveCityReservations();
    RemoveNPCReservations();
    RemoveItemReservations();
}

void SuperMission::RefreshReservations()
{
    RemoveReservations();
    AddCityReservations();
    AddNPCReservations();
    AddItemReservations();
}

void SuperMission::InitAdjustables()
{
    adjustables.Clear();
    std::vector<const Mission*> visited;
    for (const Mission* mission : missions)
        InitAdjustablesInMission(mission, visited);
}

void SuperMission::InitAdjustablesInMission(const Mission* mission, std::vector<const Mission*>& visited)
{
    if (!Visit(mission, visited))
        return;
    if (mission->adjustable) {
        adjustable = true;
        MakeCityAdjustable(mission->unadjustedPickupCity);
    }
    for (const auto& task : mission->tasks) {
        if (!task->adjustable)
            continue;
        adjustable = true;
        if (!task->subMission) {
            MakeCityAdjustable(task->unadjustedSpawnCity);
            MakeCityAdjustable(task->unadjustedDestinationCity);
        }
    }
    for (const ActionSequence* seq : ScriptsOf(*mission))
        InitAdjustablesInActionSequence(seq, visited);
}

void SuperMission::InitAdjustablesInActionSequence(const ActionSequence* seq, std::vector<const Mission*>& visited)
{
    ForEachSpawnedMission(seq, [this, &visited](const Mission* spawned) { InitAdjustablesInMission(spawned, visited); });
}

void SuperMission::MakeCityAdjustable(City* city)
{
    if (city)
        adjustables.Insert(city);
}

void SuperMission::AdjustCity(City& old_city, City& new_city)
{
    const auto known = std::ranges::find(adjustments, &old_city, &std::pair<City*, City*>::first);
    if (known == adjustments.end())
        adjustments.emplace_back(&old_city, &new_city);
    else
        known->second = &new_city;
    for (Mission* mission : missions) {
        if (mission->pickupCity == &old_city)
            mission->pickupCity = &new_city;
        for (const auto& task : mission->tasks) {
            if (task->spawnCity == &old_city)
                task->spawnCity = &new_city;
            if (task->destinationCity == &old_city)
                task->destinationCity = &new_city;
        }
    }
}

bool SuperMission::IsNewCityOfAdjustment(const City* city) const
{
    return std::ranges::any_of(adjustments, [city](const auto& a) { return a.second == city; });
}

City* SuperMission::FindAdjustedCity(const City& city) const
{
    for (const Connection* connection : city.connections) {
        City* other = connection->GetOtherCity(&city);
        if (other && !other->IsRegionLocked() && connection->km < MaxAdjustmentKm && !IsCityReserved(other)
            && !involvedCities.Contains(other) && !IsNewCityOfAdjustment(other))
            return other;
    }
    return const_cast<City*>(&city);
}

bool SuperMission::AdjustCitiesToFit()
{
    const std::vector<City*> involved(involvedCities.begin(), involvedCities.end());
    for (City* city : involved) {
        if (!IsCityReserved(city))
            continue;
        City* moved = adjustables.Contains(city) ? FindAdjustedCity(*city) : city;
        if (moved == city)
            return false;
        AdjustCity(*city, *moved);
    }
    return true;
}

void SuperMission::ResetAdjustments()
{
    for (Mission* mission : missions) {
        mission->pickupCity = mission->unadjustedPickupCity;
        for (const auto& task : mission->tasks) {
            task->spawnCity = task->unadjustedSpawnCity;
            task->destinationCity = task->unadjustedDestinationCity;
        }
    }
    adjustments.clear();
    involvedCities.Clear();
}

bool SuperMission::CanSpawnWithoutOverlap(bool allow_adjustments)
{
    if (!MissionController::instance)
        return true;
    if (IsAvailableOrActive())
        return false;
    ResetAdjustments();
    RefreshInvolvements();
    const Region* region = startMission ? startMission->region : nullptr;
    if (region && region->unlocked && std::ranges::any_of(involvedCities, [](const City* c) { return c->IsRegionLocked(); }))
        return false;
    bool itemsFree = true;
    bool citiesFree = false;
    if (!startMission || startMission->pickupCity != GameState::currentCity) {
        if (InvolvesAlreadyReservedNPC())
            return false;
        itemsFree = !InvolvesAlreadyReservedItem();
        citiesFree = !InvolvesAlreadyReservedCity();
    }
    if (!citiesFree && allow_adjustments && adjustable) {
        if (AdjustCitiesToFit()) {
            RefreshInvolvements();
            return true;
        }
        ResetAdjustments();
    }
    return itemsFree && citiesFree;
}

Mission* SuperMission::GetNextMissionToSpawn(const Region& region, bool must_be_completable)
{
    Mission* chosen = nullptr;
    for (const auto& chain : superMissions) {
        Mission* start = chain->startMission;
        if (!start || start->region != &region || !start->npcInfo)
            continue;
        if (const NPC* walker = NPCController::FindNPCByInfo(*start->npcInfo); walker && walker->IsActive())
            continue;
        if (start->completed || start->IsActive() || start->available || !start->ArePrerequisitesSatisfied())
            continue;
        if (!start->pickupCity) {
            // Kept as the sheet's own city, so that resetting the adjustments keeps it.
            start->pickupCity = start->FindSuitablePickupCity(2, 4, &region, false);
            start->unadjustedPickupCity = start->pickupCity;
            if (!start->pickupCity)
                continue;
        }
        if (chosen && start->level >= chosen->level)
            continue;
        if (IsNPCReserved(start->npcInfo) && !chain->reservedNPCs.Contains(start->npcInfo))
            continue;
        if (!chain->CanSpawnWithoutOverlap(chain->adjustable))
            continue;
        if (must_be_completable) {
            const Region* pickupRegion = start->pickupCity->region;
            const bool fits = start->pickupCity->IsRegionLocked()
                ? std::ranges::all_of(chain->involvedCities, [pickupRegion](const City* c) { return c->region == pickupRegion; })
                : chain->CanBeCompleted();
            if (!fits)
                continue;
        }
        chosen = start;
    }
    return chosen;
}

void SuperMission::SpawnNewMissionsMaybe(bool auto_generate_to_fill)
{
    const bool tutorial = IsTutorialPart1Running();
    for (Region* region : RegionController::regions) {
        if (!region || (tutorial && !region->unlocked))
            continue;
        int taxiCount = 0;
        int available = region->GetCurrentMissionCount(taxiCount);
        while (available - taxiCount < region->preferredCharacterCount) {
            Mission* next = GetNextMissionToSpawn(*region, true);
            if (!next && !region->unlocked)
                next = GetNextMissionToSpawn(*region, false);
            if (!next && taxiCount == 0 && region->unlocked && auto_generate_to_fill && !tutorial)
                next = GetRandomGeneratedQuest(*region);
            // A mission that cannot be put on the globe would be chosen again and again.
            if (!next || !MissionController::SpawnMission(*next))
                break;
            ++available;
        }
    }
}

Mission* SuperMission::GetRandomGeneratedQuest(const Region& region)
{
    City* city = GeneratedMission::FindRandomCity(region);
    NPCInfo* tourist = city ? GeneratedMission::FindRandomNPC() : nullptr;
    return tourist ? GeneratedMission::CreateTaxiQuest(*tourist, *city, nullptr) : nullptr;
}

void SuperMission::CheckAllCompletabilities()
{
    for (const auto& chain : superMissions) {
        const Mission* start = chain->startMission;
        if (!chain->IsAvailableOrActive() || !start || !start->pickupCity || start->pickupCity->IsRegionLocked())
            continue;
        if (chain->CanBeCompleted())
            chain->RefreshReservations();
        else
            chain->Remove();
    }
}

void SuperMission::Remove()
{
    if (!IsAvailable() || IsActive())
        return;
    RemoveReservations();
    if (startMission) {
        if (NPC* walker = startMission->npc.Get())
            walker->DisappearInAPoof(true, false);
        startMission->ResetState();
    }
    SoundManager::PlaySound("SND_CHARACTER_DISAPPEAR");
}

void SuperMission::ClearReservations()
{
    for (const auto& chain : superMissions) {
        chain->RemoveCityReservations();
        chain->RemoveNPCReservations();
    }
    allCurrentlyReservedCities.Clear();
    allCurrentlyReservedNPCs.Clear();
}

void SuperMission::RestoreReservations()
{
    // Items too: a chain's own item set would otherwise still hold the last game's.
    for (const auto& chain : superMissions)
        chain->RemoveReservations();
    allCurrentlyReservedCities.Clear();
    allCurrentlyReservedNPCs.Clear();
    allCurrentlyReservedItems.Clear();
    for (const auto& chain : superMissions) {
        if (!chain->IsAvailableOrActive())
            continue;
        chain->RefreshInvolvements();
        City* taken = nullptr;
        for (City* city : chain->involvedCities)
            if (IsCityReserved(city))
                taken = city;
        if (taken && !chain->IsActive()) {
            // Reset too, so that the chain can come back when its cities are free.
            if (Mission* start = chain->startMission) {
                if (NPC* walker = start->npc.Get())
                    walker->DisappearInAPoof(true, false);
                start->ResetState();
            }
            continue;
        }
        if (taken)
            engine::Log::Error("Load ERROR: SuperMission '" + chain->title + "' uses already reserved city '" + taken->Name()
                + "'. Trying to ignore.");
        chain->AddCityReservations();
        chain->AddNPCReservations();
        chain->AddItemReservations();
    }
}

void SuperMission::Reset()
{
    superMissions.clear();
    allCurrentlyReservedCities.Clear();
    allCurrentlyReservedNPCs.Clear();
    allCurrentlyReservedItems.Clear();
}

} // namespace game
