#pragma once

namespace game {

class CharacterController;
class Item;
class ItemType;
class Mission;
class Task;

// What a picked-up item asks of the missions: the task that wants it and where that task sends it.
class ItemTaskHooks {
public:
    static constexpr const char* Name = "ItemTaskHooks";
    virtual ~ItemTaskHooks() = default;

    // The mission's first task not yet delivered that asks for the type; null when none does.
    virtual Task* FindOpenTask(Mission& mission, const ItemType& type) = 0;
    // The mission's character; null when it has none.
    virtual CharacterController* CharacterOf(Mission& mission) = 0;
    // The item vanishes at its pickup.
    virtual bool Poofs(const Task& task) = 0;
    // The item goes to the player, a hat onto the avatar's head.
    virtual bool GoesToPlayer(const Task& task) = 0;
    // The mission may complete and every task of it but this one is satisfied now.
    virtual bool CompletesWith(Mission& mission, const Task& task) = 0;
    virtual void SetPickedUp(Task& task) = 0;
    virtual void SetJustCollected(Task& task, Item& item) = 0;
};

} // namespace game
