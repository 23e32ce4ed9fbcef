#pragma once

#include "world/GeoPos.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class Node;
class SceneObject;
}

namespace game {

class City;
class Collectible;
class Item;
class ItemType;
class NPC;

// The line of characters and items that walk behind the avatar, and the slots they stand in along
// the trail of cities the player came through.
class FollowController : public engine::Component {
public:
    // A follower starts walking when its gap grows past StartGap times its radius and stops under
    // StopGap times: between the two it keeps what it does, so it never flickers.
    static constexpr float StartGap = 1.3f;
    static constexpr float StopGap = 1.1f;
    // The room a slot takes where the line has no follower for it yet.
    static constexpr float EmptySlotRadius = 0.1f;

    static inline engine::Handle<FollowController> instance;
    // Nearest to the avatar first.
    static inline std::vector<engine::Handle<Collectible>> listFollowers;
    // The trail, avatar end first; rebuilt on every slot computation.
    static inline std::vector<GeoPos> prevPoints;

    // Items aim at it when they fly into the line.
    engine::Handle<engine::SceneObject> pivotDummyFollower;

    // Slot 0 is right behind the avatar; slot listFollowers.size() is the end of the line. facing_dir is
    // set to the direction along the trail away from the avatar, and left as it is where the trail has
    // a single point. Past the trail's end the slot clamps at its last point.
    static engine::Vec3 GetPositionInFollowerLine(int idx_in_line, engine::Vec3& facing_dir);
    // The pivot stands at the slot raised along the radius, looking along the trail.
    static void PlacePivotInFollowerLine(int idx_in_line, engine::Node& pivot, float heightAboveGround);
    static Item* FindItemInQueue(const ItemType& item_type);
    static bool IsFollowing(const Collectible& walker);
    static void RemoveAllFollowers();
    // A guided character has reached its destination: its mission's completion scene starts.
    static void DeliverNPC(NPC& npc, City* city);
    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;
    void Tick() override;

private:
    static void BuildTrail();
    static float DistanceToSlot(int idx_in_line);
    static void KeepGap(size_t index, const Collectible& avatar);
};

} // namespace game
