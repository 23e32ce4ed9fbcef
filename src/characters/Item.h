#pragma once

#include "characters/Collectible.h"

#include "engine/animation/AnimationEventReceiver.h"
#include "world/GeoPos.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Sequence.h"

#include <cstdint>
#include <string_view>

namespace engine {
class Animation;
class Node;
class SceneObject;
}

namespace game {

class CharacterController;
class ItemType;
class MultiLerp;
class Task;

// One item in the world: it stands at a city, pops out of the ground, is picked up on the way, walks
// in the follower line, is handed on, worn as a hat or collected into the trunk. An operation starts
// one of its clips and sets a state; the step moves on when no clip plays any more.
class Item : public Collectible, public engine::AnimationEventReceiver {
public:
    enum class State : int32_t {
        OFF = 0,
        POPUP = 1,
        REWARD_POPUP = 2,
        REWARD_CEREMONY = 3,
        IDLE = 4,
        HIDE = 5,
        DESTROY = 6,
        COLLECT = 7,
        PICKINGUP = 8,
        PICKEDUP = 9,
        MOVE_TO_FOLLOW = 10,
        FOLLOW = 11,
        GIVE = 12,
        EQUIPPED = 13,
    };
    enum class Receiver : int32_t { NPC = 0, PLAYER = 1, PLAYER_EQUIP = 2, QUEUE = 3, TRUNK = 4 };

    static constexpr float heightAboveGroundOnSpot = 0.1f;
    static constexpr float heightAboveGroundInQueue = 0;

    ItemType* type = nullptr;
    GeoPos geopos;
    // The character the item was picked up for.
    engine::Handle<CharacterController> npcOwner;
    engine::Handle<engine::Animation> anim;
    State state = State::OFF;
    Receiver receiver = Receiver::NPC;

    // Found anywhere below the item, depth first.
    engine::Node* GetPivot(std::string_view name) const;
    engine::Node* GetPivotAnim();
    // The item's own position when the sub-node is missing.
    engine::Vec3 GetPivotPos(std::string_view name) const;
    // Later clips act about the anchor; the model keeps its place.
    void SetAnchorAsControlPivot(engine::Node& anchor);
    void PlaceAboveGroundAt(engine::Vec3 desired_ground_pos, engine::Vec3 forward_dir, float height);

    void Popup();
    void PickUp();
    void MoveToFollowers();
    void GiveTo(engine::Node& pivot, Receiver who_to_receive);
    // receiver is not read.
    void StartRewardSequence(engine::Node& pivot_giver, Receiver receiver);
    void EndReward();
    void CollectToInventory();
    // Removes the item for good: it leaves the game state's items at once, and a hidden item's object
    // goes at once too (its step never runs to end its clip).
    void Destroy();
    // A smoke puff where the item is; the clips call it by the event "OnAnimEvent".
    void OnAnimEvent();
    void OnAnimationEvent(std::string_view function) override;

    void Hide() override;
    void Idle() override;
    void WalkTo(engine::Vec3 target_pos) override;
    void DisappearInAPoof(bool and_remove, bool fast) override;

    bool IsInFollowerLine() const;
    // Steps sideways of the other's movement, to the side it already is on, by the overlap.
    static engine::Vec3 Dodge(engine::Vec3 pos, engine::Vec3 other_pos, engine::Vec3 other_move_dir, float min_dist);

protected:
    void Tick() override;
    void LateTick() override;
    void OnRemoved() override;

private:
    // The task that wants a picked-up item, and its character.
    struct Claim {
        Task* task = nullptr;
        CharacterController* character = nullptr;
    };
    Claim FindTaskThatWantsMe() const;
    void ChooseReceiver(const Claim& found);

    void Play(std::string_view clip, std::string_view next = {});
    bool ClipPlays() const;
    void EndClipState();
    void EndCollect();
    void SettleInLine();
    void KeepPlaceInLine();
    void LeaveFollowerLine();
    void LeaveGameItems();
    void LeaveCity();
    MultiLerp* Blend() const;
    void SetBlendTarget(engine::Node* target);
    void DisableBlend();

    engine::Sequence Sequence_Give();
    engine::Sequence Sequence_RewardCeremony();

    engine::Handle<engine::SceneObject> pivotAnim;
};

} // namespace game
