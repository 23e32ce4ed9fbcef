#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {
class Node;
class SceneObject;
}

namespace game {

class City;
class GeoPos;
class Mission;
class Task;

// What everything that stands and walks on the globe shares: the avatar, the characters and the
// items. The globe's centre is the world origin, so a walker's up is its position normalised.
class Collectible : public engine::Component {
public:
    enum class Action : int32_t { START_CONVERSATION = 0, CONTINUE_CONVERSATION = 1, RESUME_CONVERSATION = 2 };

    Mission* currentMission = nullptr;
    bool isWalking = false;
    engine::Vec3 walkTargetPos {0, 0, 0};
    float walkSpeed = 1;
    City* current_city = nullptr;
    engine::Handle<Collectible> closestNeighbour;
    float radius = 0.1f;
    // A mission subtask's claim on this walker; it lasts until the walker's next frame.
    Task* reservedBy = nullptr;
    engine::Vec3 lastPos {0, 0, 0};
    engine::Vec3 currentDirection {0, 0, 0};
    engine::Vec3 currentSpeed {0, 0, 0};
    engine::Handle<engine::SceneObject> pivotSpeek;

    virtual void Hide() {}
    virtual void Idle() {}
    virtual void IdleAlone() {}
    virtual void WalkTo(engine::Vec3 pos);
    virtual void DisappearInAPoof(bool /*and_remove*/, bool /*fast*/) {}
    virtual void Dance() {}
    virtual void Win() {}
    // Upright at pos, keeping the heading as far as the new up allows.
    virtual void PlaceAt(engine::Vec3 pos);

    void PlaceAt(engine::Vec3 pos, engine::Vec3 lookat_pos);
    void PlaceAt(const GeoPos& geopos);
    // Turns a node over 0.1 s toward a point in its tangent plane; points above, below or too near
    // leave it as it is.
    static void TurnPivotTowards(engine::Node& pivot, engine::Vec3 target_pos);
    void TurnTowards(engine::Vec3 target_pos);

    bool IsFollowing() const;
    bool IsPartOfMission(const Mission& mission) const;
    // Whether a conversation action may start or go on now: the camera near and on the board, the
    // menu in a state that allows it.
    bool CanPerformAction(Action action) const;

protected:
    // Not run for the base alone: every derived walker's step calls it first.
    void Tick() override;
};

} // namespace game
