#pragma once

#include "engine/base/Handle.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {
class Texture;
}

namespace game {

class City;
class Collectible;
class Item;
class ItemType;
class Mission;
class NPC;
class NPCInfo;

// One subtask of a mission, parsed from one entry of its SUBTASKS cell.
class Task {
public:
    enum class Type : int32_t { IMPOSSIBLE = 0, ALREADY_SATISFIED, CITY, ITEM, NPC, QUESTION };

    Type type = Type::IMPOSSIBLE;
    City* destinationCity = nullptr;
    City* spawnCity = nullptr;
    ItemType* itemType = nullptr;
    NPCInfo* npcInfo = nullptr;
    Mission* subMission = nullptr;
    bool adjustable = false;
    bool nospawn = false;
    bool revealPosition = false;
    bool toPlayer = false;
    bool equipWhenFound = false;
    bool keepInQueue = false;
    bool poof = false;
    bool noIcon = false;
    engine::Handle<Collectible> spawnedCollectible;
    engine::Handle<Collectible> justCollected;
    // What counts for this subtask this frame; the walker drops the claim on its next step.
    engine::Handle<Collectible> reservation;
    bool found = false;
    bool pickedup = false;
    bool delivered = false;
    City* unadjustedSpawnCity = nullptr;
    City* unadjustedDestinationCity = nullptr;

    // One entry of a SUBTASKS cell; null for an entry that makes no subtask (logged).
    static std::unique_ptr<Task> Create(std::string_view task_string, Mission& mission);

    // Met now; claims the object that meets it for this frame.
    bool IsSatisfied();
    Mission* GetOwnerMission() const;
    Item* GetItem() const;
    NPC* GetNPC() const;
    bool DoesCitySatisfy(const City& city) const;
    City* FindCityToSatisfy() const;
    bool CanVisualize() const;
    std::shared_ptr<engine::Texture> GetIcon() const;
    // Ends the claim on both sides.
    void ReleaseReservation();

private:
    void Reserve(Collectible& walker);
    bool IsItemSatisfied();
    bool IsNPCSatisfied();
    bool TryReserve(Collectible* walker);
};

} // namespace game
