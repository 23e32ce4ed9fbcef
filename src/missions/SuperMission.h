#pragma once

#include "core/OrderedSet.h"

#include <memory>
#include <string>
#include <string_view>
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

    // The chain of exactly that title; null when none has it.
    static SuperMission* FindSuperMission(std::string_view title)
    {
        for (const auto& chain : superMissions)
            if (chain->title == title)
                return chain.get();
        return nullptr;
    }

    // Every chain still playable keeps its reservations; the others are removed.
    static void CheckAllCompletabilities();

    static void Reset() { superMissions.clear(); }
};

} // namespace game
