#pragma once

#include "core/MultiDict.h"
#include "core/OrderedSet.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

class ActionSequence;
class City;
class ItemType;
class Mission;
class NPCInfo;
class Region;

// A story chain: the missions of one "#" block of a mission sheet, entered through its start mission.
// Chains running at once never share cities, characters or items: each reserves what it uses, and a
// chain that would overlap moves its adjustable cities to free neighbours or waits.
class SuperMission {
public:
    static inline std::vector<std::unique_ptr<SuperMission>> superMissions;
    static inline MultiDict<City*, SuperMission*> allCurrentlyReservedCities {120};
    static inline OrderedSet<NPCInfo*> allCurrentlyReservedNPCs;
    static inline OrderedSet<ItemType*> allCurrentlyReservedItems;

    // A city is only moved along a connection shorter than this.
    static constexpr int MaxAdjustmentKm = 2000;

    std::string title;
    Mission* startMission = nullptr;
    std::vector<Mission*> missions;
    bool adjustable = false;
    OrderedSet<City*> adjustables;
    // Old city to new, in the order they were replaced.
    std::vector<std::pair<City*, City*>> adjustments;
    // What the chain's uncompleted missions use.
    OrderedSet<City*> involvedCities;
    OrderedSet<ItemType*> involvedItems;
    OrderedSet<City*> reservedCities;
    OrderedSet<NPCInfo*> reservedNPCs;
    OrderedSet<ItemType*> reservedItems;

    // The chain of exactly that title; null when none has it.
    static SuperMission* FindSuperMission(std::string_view title);

    bool IsAvailable() const;
    bool IsActive() const;
    bool IsAvailableOrActive() const;
    // The last mission of the start mission's sequence is done.
    bool IsCompleted() const;
    bool HasAdjustments() const { return !adjustments.empty(); }

    static bool IsCityReserved(City* city) { return city && allCurrentlyReservedCities.ContainsKey(city); }
    static bool IsNPCReserved(NPCInfo* info) { return allCurrentlyReservedNPCs.Contains(info); }
    static bool IsItemReserved(ItemType* item) { return allCurrentlyReservedItems.Contains(item); }
    // Another chain holds one of this chain's characters, items or cities; never once the chain started.
    bool InvolvesAlreadyReservedNPC() const;
    bool InvolvesAlreadyReservedItem() const;
    bool InvolvesAlreadyReservedCity() const;
    bool CanBeCompleted() const;

    // Involvement follows the scripts' SPAWN_MISSION into other missions, each visited once.
    void RefreshInvolvements();
    void AddInvolvementInMission(const Mission* mission);
    void AddInvolvedCity(City* city);
    void AddInvolvedItem(ItemType* item);

    void AddCityReservations();
    void AddNPCReservations();
    void AddItemReservations();
    void RemoveCityReservations();
    void RemoveNPCReservations();
    void RemoveItemReservations();
    void RemoveReservations();
    void RefreshReservations();

    // Once after the sheets are analysed.
    void InitAdjustables();
    void MakeCityAdjustable(City* city);
    void AdjustCity(City& old_city, City& new_city);
    // A free neighbour of the city to move it to; the city itself when there is none.
    City* FindAdjustedCity(const City& city) const;
    bool AdjustCitiesToFit();
    void ResetAdjustments();

    bool CanSpawnWithoutOverlap(bool allow_adjustments);
    // The region's next start mission: lowest level first, the chain read first on ties; null for none.
    static Mission* GetNextMissionToSpawn(const Region& region, bool must_be_completable);
    // Tops every region up to its preferred number of characters; a region that had no taxi quest is
    // filled with them when no chain is ready and auto_generate_to_fill is set.
    static void SpawnNewMissionsMaybe(bool auto_generate_to_fill);
    static Mission* GetRandomGeneratedQuest(const Region& region);

    // After a region unlock: running chains keep their reservations or leave the globe.
    static void CheckAllCompletabilities();
    // Takes an available chain that has not started off the globe.
    void Remove();

    // Every chain lets go of its cities and characters.
    static void ClearReservations();
    // After a load: the chains on the globe reserve again, in sheet order; a chain not yet started
    // that would share a city with one before it leaves the globe.
    static void RestoreReservations();

    static void Reset();

private:
    void AddInvolvementInMission(const Mission* mission, std::vector<const Mission*>& visited);
    void AddInvolvementInActionSequence(const ActionSequence* seq, std::vector<const Mission*>& visited);
    void InitAdjustablesInMission(const Mission* mission, std::vector<const Mission*>& visited);
    void InitAdjustablesInActionSequence(const ActionSequence* seq, std::vector<const Mission*>& visited);
    bool IsStartPickupUnlocked() const;
    bool IsNewCityOfAdjustment(const City* city) const;
};

} // namespace game
