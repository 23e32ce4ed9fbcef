/*
 * Works out where each slot of the follower line lies by walking back along the cities the avatar
 * came through. The radii of the avatar and the followers up to the slot add up to a distance,
 * which is then used up piece by piece along the trail. The line and the current instance are
 * static, so Reset has to clear both.
 */
#include "characters/FollowController.h"

#include "characters/CharacterController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/GeoPos.h"

#include "core/GameState.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <algorithm>

namespace game {

namespace {

constexpr float DefaultRadius = 0.1f;

float RadiusAt(size_t k)
{
    // A slot beyond the line's end, or one whose follower is gone, counts with the default radius.
    if (k < FollowController::listFollowers.size())
        if (const Collectible* follower = FollowController::listFollowers[k].Get())
            return follower->radius;
    return DefaultRadius;
}

// The walker ahead of slot k: the avatar for the first, else the follower before it, the last one
// beyond the line's end.
float RadiusAhead(size_t k)
{
    const size_t count = FollowController::listFollowers.size();
    if (k == 0 || count == 0) {
        const CharacterController* avatar = NPCController::player.Get();
        return avatar ? avatar->radius : DefaultRadius;
    }
    return RadiusAt(std::min(k, count) - 1);
}

float DistanceAlongTrail(int idx_in_line)
{
    float distance = 0;
    // Each step adds the two radii that touch. With every radius at 0.1, slot 0 lies 0.2 behind
    // the avatar and slot 1 0.4.
    for (int k = 0; k <= idx_in_line; ++k)
        distance += RadiusAhead(size_t(k)) + RadiusAt(size_t(k));
    return distance;
}

// The avatar's end first.
std::vector<GeoPos> Trail()
{
    std::vector<GeoPos> trail;
    for (const City* city : GameState::queuePrevCities)
        if (city)
            trail.push_back(city->geopos);
    std::reverse(trail.begin(), trail.end());
    return trail;
}

} // namespace

engine::Vec3 FollowController::GetPositionInFollowerLine(int idx_in_line, engine::Vec3& facing_dir)
{
    const std::vector<GeoPos> trail = Trail();
    if (trail.empty())
        return engine::Vec3(0);
    if (trail.size() == 1)
        return trail.front().GetWorldPos();
    float remaining = DistanceAlongTrail(idx_in_line);
    size_t i = 0;
    float d = trail[0].GetDistTo(trail[1]);
    // The bound on i keeps trail[i + 1] valid. With pieces of 0.5 and 0.3, a distance of 0.6 ends
    // on the second piece with 0.1 left.
    while (remaining >= d && i + 2 < trail.size()) {
        remaining -= d;
        ++i;
        d = trail[i].GetDistTo(trail[i + 1]);
    }
    // The cap holds the slot at the trail's end. Two cities at the same spot give d = 0, and the
    // division is avoided.
    const float t = d > 0 ? std::min(remaining / d, 1.0f) : 1.0f;
    const engine::Vec3 slot = GeoPos::LerpDirect(trail[i], trail[i + 1], t).GetWorldPos();
    const engine::Vec3 from = trail[i].GetWorldPos();
    // A slot right at the start of its piece has no direction from there, so the piece's end gives
    // it.
    facing_dir = engine::math::Normalized((engine::math::Equal(slot, from) ? trail[i + 1].GetWorldPos() : slot) - from);
    return slot;
}

void FollowController::Reset()
{
    instance = nullptr;
    listFollowers.clear();
}

void FollowController::ReadFields(engine::FieldReader& fields) { fields.Ref("pivotDummyFollower", pivotDummyFollower); }

void FollowController::WriteFields(engine::FieldWriter& fields) const { fields.Ref("pivotDummyFollower", pivotDummyFollower); }

void FollowController::OnCreate() { instance = this; }

} // namespace game
