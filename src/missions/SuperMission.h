#pragma once

#include <memory>
#include <string>
#include <vector>

namespace game {

class Mission;

// A story chain: its missions, from its start mission on.
class SuperMission {
public:
    static inline std::vector<std::unique_ptr<SuperMission>> superMissions;

    std::string title;
    Mission* startMission = nullptr;
    std::vector<Mission*> missions;

    static void Reset() { superMissions.clear(); }
};

} // namespace game
