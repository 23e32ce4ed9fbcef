#pragma once

#include "core/OrderedSet.h"

#include <string_view>
#include <utility>
#include <vector>

namespace game {

class City;
class Mission;
class NPCInfo;
class Region;

// Taxi quests: a tourist waits in a city far from everything else and asks to be brought a few
// connections away for a fare. Each tourist has one such mission, reset and reused for every trip.
class GeneratedMission {
public:
    // Recently used pickup and destination cities, and tourists: avoided until every choice was used.
    static inline OrderedSet<City*> last_cities;
    static inline OrderedSet<NPCInfo*> last_npcs;
    static inline std::vector<NPCInfo*> possible_npcs;
    static inline OrderedSet<NPCInfo*> reused_npcs;
    // The long accept text explains the rules once.
    static inline bool hasShownRules = false;

    // A tourist with a name of this prefix (any case) is announced without a name.
    static constexpr std::string_view AnonymousPrefix = "tourist ";
    static constexpr std::string_view Green = "[008000]";
    static constexpr std::string_view EndColour = "[-]";

    GeneratedMission() = delete;

    // The tourist's taxi quest from city0, made on first use; with city1 its destination is set too.
    static Mission* CreateTaxiQuest(NPCInfo& npc_info, City& city0, City* city1);
    // The free city of the region farthest from every occupied city; null when there is none.
    static City* FindRandomCity(const Region& region);
    // The first free tourist not used recently, else one drawn among the recently used; null for none.
    static NPCInfo* FindRandomNPC();
    // Chooses the destination and the fare before the approach script runs.
    static void Approach(Mission& mission);
    static void Accept(Mission& mission);
    // Sets the destination and writes the dialogue in the current language.
    static void SetDestination(Mission& mission, City& destination_city);
    // The fewest and most connections to the destination for that many unlocked regions.
    static std::pair<int, int> StepRange(int unlocked_regions);

    static void Reset();
};

} // namespace game
