#pragma once

#include <utility>
#include <vector>

namespace game {

class City;
class SuperMission;

// What spawning and the save ask of the story chains' operations: filling the regions with chains,
// their reservations and their city adjustments.
class StoryChainHooks {
public:
    static constexpr const char* Name = "StoryChainHooks";
    virtual ~StoryChainHooks() = default;

    // Fills every region up to its preferred number of characters; without auto_generate_to_fill no
    // taxi quest is made.
    virtual void SpawnNewMissionsMaybe(bool auto_generate_to_fill) = 0;
    // The chain's start mission is on the globe: the chain takes its cities, characters and items.
    virtual void ReserveForStartMission(SuperMission& chain) = 0;
    // The chain lets go of its cities, characters and items.
    virtual void RemoveReservations(SuperMission& chain) = 0;
    // Every chain lets go of its cities and characters.
    virtual void ClearReservations() = 0;
    // The chain's replaced cities, old to new, in the order they were replaced.
    virtual std::vector<std::pair<City*, City*>> Adjustments(const SuperMission& chain) = 0;
    virtual void AdjustCity(SuperMission& chain, City& old_city, City& new_city) = 0;
    // Every city of the chain back to the one its sheet names.
    virtual void ResetAdjustments(SuperMission& chain) = 0;
};

} // namespace game
