#pragma once

#include <memory>

namespace engine {
class Texture;
}

namespace game {

class ItemType;
class Mission;
class Task;
class WonderInfo;

// What the bubble markup asks of a mission: its tasks, its reward and the souvenir it works towards.
class MissionMarkupHooks {
public:
    // What a mission and its follow-ups pay.
    struct Reward {
        int gems = 0;
        int stars = 0;
        int coins = 0;
    };

    static constexpr const char* Name = "MissionMarkupHooks";
    virtual ~MissionMarkupHooks() = default;

    virtual int TaskCount(const Mission& mission) = 0;
    // The task at index (0 first); null outside the mission's tasks.
    virtual Task* TaskAt(const Mission& mission, int index) = 0;
    virtual ItemType* FindMostRelevantPiece(const Mission& mission) = 0;
    virtual ItemType* RewardItem(const Mission& mission) = 0;
    virtual WonderInfo* Wonder(const Mission& mission) = 0;
    virtual WonderInfo* FindMostRelevantWonder(const Mission& mission) = 0;
    virtual Reward GetRewardRecursive(const Mission& mission) = 0;
    // Whether the task is done now: a bubble's check mark over its icon.
    virtual bool IsTaskSatisfied(Task& task) = 0;
    virtual std::shared_ptr<engine::Texture> GetTaskIcon(Task& task) = 0;
};

} // namespace game
