#pragma once

#include "characters/Collectible.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

// The player's follower line: the characters and items walking behind the avatar, nearest first, and
// the slots they stand in along the trail of the cities the player came through.
class FollowController : public engine::Component {
public:
    static inline engine::Handle<FollowController> instance;
    static inline std::vector<engine::Handle<Collectible>> listFollowers;

    // A spare node items aim at while they fly into the line.
    engine::Handle<engine::SceneObject> pivotDummyFollower;

    // The world position of a slot (0 right behind the avatar, the line's length its end) and the
    // direction along the trail away from the avatar there. Past the trail's end the slot stays at its
    // last point, facing along its last piece; a trail of one point leaves facing_dir as it was.
    static engine::Vec3 GetPositionInFollowerLine(int idx_in_line, engine::Vec3& facing_dir);
    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;
};

} // namespace game
