#include "characters/FollowController.h"

#include "characters/CharacterController.h"
#include "characters/Collectible.h"
#include "characters/Item.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/Globe.h"

#include "world/City.h"
#include "world/CutSceneHooks.h"
#include "world/TravelBoardHooks.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

namespace {

using engine::Vec3;

float RadiusOf(const Collectible* walker) { return walker ? walker->radius : FollowController::EmptySlotRadius; }

Collectible* FollowerAt(size_t index)
{
    const auto& line = FollowController::listFollowers;
    return index < line.size() ? line[index].Get() : nullptr;
}

bool WalkHasBegun()
{
    if (!Menu::IsState(Menu::State::Travel))
        return false;
    TravelBoardHooks* travel = Hook<TravelBoardHooks>::Get();
    return travel && travel->TravelProgress() > 0;
}

GeoPos GeoPosOfWorld(Vec3 world)
{
    const engine::SceneObject* globe = GeoPos::pivotGlobe.Get();
    return GeoPos(globe ? globe->GetNode().InverseTransformPoint(world) : world);
}

Vec3 SeaLevel(const Collectible& walker) { return Globe::GetWaterLevelPos(walker.GetNode().Position()); }

// A flying item takes its slot only once it lands in the line.
bool KeepsToTheLine(const Collectible& follower)
{
    if (!follower.Object().ActiveInHierarchy())
        return false;
    const auto* item = dynamic_cast<const Item*>(&follower);
    return !item || item->state == Item::State::FOLLOW;
}

} // namespace

void FollowController::BuildTrail()
{
    prevPoints.clear();
    for (const City* city : GameState::queuePrevCities)
        if (city)
            prevPoints.push_back(city->geopos);
    if (const CharacterController* avatar = NPCController::player.Get(); avatar && WalkHasBegun())
        prevPoints.push_back(GeoPosOfWorld(avatar->GetNode().Position()));
    std::reverse(prevPoints.begin(), prevPoints.end());
}

// Neighbours touch: from centre to centre is the sum of their radii.
float FollowController::DistanceToSlot(int idx_in_line)
{
    const size_t count = listFollowers.size();
    const Collectible* ahead = NPCController::player.Get();
    float distance = 0;
    for (size_t slot = 0; int(slot) <= idx_in_line; ++slot) {
        if (slot > 0 && slot - 1 < count)
            ahead = FollowerAt(slot - 1);
        distance += RadiusOf(ahead) + (slot < count ? RadiusOf(FollowerAt(slot)) : EmptySlotRadius);
    }
    return distance;
}

Vec3 FollowController::GetPositionInFollowerLine(int idx_in_line, Vec3& facing_dir)
{
    BuildTrail();
    if (prevPoints.empty()) {
        const CharacterController* avatar = NPCController::player.Get();
        return avatar ? avatar->GetNode().Position() : Vec3(0);
    }
    if (prevPoints.size() == 1)
        return prevPoints.front().GetWorldPos();

    float remaining = DistanceToSlot(idx_in_line);
    size_t next = 1;
    float piece = prevPoints[0].GetDistTo(prevPoints[1]);
    while (remaining >= piece) {
        if (next + 1 == prevPoints.size()) {
            // Past the trail's end: the slot waits at the last point, facing along the last piece.
            const Vec3 last = prevPoints[next].GetWorldPos();
            const Vec3 along = last - prevPoints[next - 1].GetWorldPos();
            if (engine::math::Length(along) > 0)
                facing_dir = engine::math::Normalized(along);
            return last;
        }
        remaining -= piece;
        ++next;
        piece = prevPoints[next - 1].GetDistTo(prevPoints[next]);
    }
    const GeoPos& p0 = prevPoints[next - 1];
    const Vec3 slot = GeoPos::LerpDirect(p0, prevPoints[next], remaining / piece).GetWorldPos();
    // At the piece's very start the slot has no offset to face along: the piece's own direction serves.
    Vec3 along = slot - p0.GetWorldPos();
    if (engine::math::Length(along) <= 0)
        along = prevPoints[next].GetWorldPos() - p0.GetWorldPos();
    facing_dir = engine::math::Normalized(along);
    return slot;
}

void FollowController::PlacePivotInFollowerLine(int idx_in_line, engine::Node& pivot, float heightAboveGround)
{
    Vec3 facing = pivot.Forward();
    const Vec3 slot = GetPositionInFollowerLine(idx_in_line, facing);
    const Vec3 up = engine::math::Normalized(slot);
    const Vec3 position = slot + up * heightAboveGround;
    pivot.SetPosition(position);
    pivot.LookAt(position + facing, up);
}

Item* FollowController::FindItemInQueue(const ItemType& item_type)
{
    for (const auto& follower : listFollowers)
        if (auto* item = dynamic_cast<Item*>(follower.Get()); item && item->type == &item_type)
            return item;
    return nullptr;
}

bool FollowController::IsFollowing(const Collectible& walker)
{
    return std::ranges::any_of(listFollowers, [&walker](const auto& follower) { return follower.Get() == &walker; });
}

void FollowController::RemoveAllFollowers() { listFollowers.clear(); }

void FollowController::DeliverNPC(NPC& npc, City* /*city*/)
{
    if (CutSceneHooks* scenes = Hook<CutSceneHooks>::Get())
        scenes->StartMissionComplete(npc);
}

void FollowController::Reset()
{
    instance.Reset();
    listFollowers.clear();
    prevPoints.clear();
}

void FollowController::ReadFields(engine::FieldReader& fields) { fields.Ref("pivotDummyFollower", pivotDummyFollower); }

void FollowController::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("pivotDummyFollower", pivotDummyFollower);
}

void FollowController::OnCreate() { instance = this; }

void FollowController::Tick()
{
    const CharacterController* avatar = NPCController::player.Get();
    if (!avatar)
        return;
    for (size_t i = 0; i < listFollowers.size(); ++i)
        KeepGap(i, *avatar);
}

void FollowController::KeepGap(size_t index, const Collectible& avatar)
{
    Collectible* follower = FollowerAt(index);
    if (!follower || !KeepsToTheLine(*follower))
        return;
    const Vec3 at = SeaLevel(*follower);
    const Collectible* neighbour = &avatar;
    float gap = engine::math::Distance(at, SeaLevel(avatar)) - avatar.radius;
    // Those ahead count whatever they do: an inactive or flying one still takes up its room.
    for (size_t j = 0; j < index; ++j) {
        const Collectible* ahead = FollowerAt(j);
        if (!ahead)
            continue;
        const float d = engine::math::Distance(at, SeaLevel(*ahead)) - ahead->radius;
        if (d < gap) {
            gap = d;
            neighbour = ahead;
        }
    }
    follower->closestNeighbour = neighbour;
    follower->walkTargetPos = Globe::GetSurfacePos(neighbour->GetNode().Position());
    if (!follower->isWalking && gap > StartGap * follower->radius) {
        follower->WalkTo(follower->walkTargetPos);
    } else if (follower->isWalking && gap < StopGap * follower->radius) {
        follower->isWalking = false;
        follower->Idle();
    }
}

} // namespace game
