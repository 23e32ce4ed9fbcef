#pragma once

#include "core/OrderedSet.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class City;
class Mission;

// A story chain: the missions of one "#" block of a mission sheet, entered through its start mission.
class SuperMission {
public:
    static inline std::vector<std::unique_ptr<SuperMission>> superMissions;

    std::string title;
    Mission* startMission = nullptr;
    std::vector<Mission*> missions;
    // Cities that the chain's uncompleted missions use.
    OrderedSet<City*> involvedCities;

    static void Reset() { superMissions.clear(); }
};

} // namespace game
