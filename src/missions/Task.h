/*
 * Holds what a subtask asks for: its kind and the objects it points to.
 */
#pragma once

#include <cstdint>

namespace game {

class City;
class ItemType;
class Mission;
class NPCInfo;

// One subtask of a mission.
class Task {
public:
    enum class Type : int32_t { IMPOSSIBLE = 0, ALREADY_SATISFIED, CITY, ITEM, NPC, QUESTION };

    // Until its kind is set, a task counts as impossible.
    Type type = Type::IMPOSSIBLE;
    City* destinationCity = nullptr;
    City* spawnCity = nullptr;
    ItemType* itemType = nullptr;
    NPCInfo* npcInfo = nullptr;
    Mission* subMission = nullptr;
};

} // namespace game
