#pragma once

#include "missions/ActionSequence.h"
#include "missions/Task.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class City;
class ItemType;
class NPCInfo;
class Region;
class SuperMission;
class WonderInfo;

// One quest of one character.
class Mission {
public:
    struct Prerequisite {
        Mission* mission = nullptr;
        Region* region = nullptr;
        ItemType* item = nullptr;
        std::string tag;
    };

    std::string title;
    NPCInfo* npcInfo = nullptr;
    SuperMission* superMission = nullptr;
    Mission* nextMission = nullptr;
    City* pickupCity = nullptr;
    std::vector<Prerequisite> prerequisites;
    std::vector<std::unique_ptr<Task>> tasks;
    std::string tagReward;
    ItemType* rewardItem = nullptr;
    WonderInfo* souvenir = nullptr;
    std::unique_ptr<ActionSequence> actionsOnApproach;
    std::unique_ptr<ActionSequence> actionsOnAccept;
    std::unique_ptr<ActionSequence> actionsOnDecline;
    std::unique_ptr<ActionSequence> actionsOnComplete;
    std::unique_ptr<ActionSequence> actionsOnClick;
};

} // namespace game
