#pragma once

namespace game {

class ItemType;
class Mission;
class Task;
class WonderInfo;

// What the bubble markup asks of a mission: its tasks, its reward and the souvenir it works towards.
class MissionMarkupHooks {
public:
    static constexpr const char* Name = "MissionMarkupHooks";
    virtual ~MissionMarkupHooks() = default;

    virtual int TaskCount(const Mission& mission) = 0;
    // The task at index (0 first); null outside the mission's tasks.
    virtual Task* TaskAt(const Mission& mission, int index) = 0;
    virtual ItemType* FindMostRelevantPiece(const Mission& mission) = 0;
    virtual ItemType* RewardItem(const Mission& mission) = 0;
    virtual WonderInfo* Wonder(const Mission& mission) = 0;
    virtual WonderInfo* FindMostRelevantWonder(const Mission& mission) = 0;
};

} // namespace game
