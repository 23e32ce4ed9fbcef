/*
 * Places and turns walkers on a globe centred on the world origin, and tracks how they move.
 * Placement and turning both take up from the position and flatten the wanted direction against
 * it. Tick compares the position with the last frame's to derive speed and direction, and lets go
 * of any reservation. The conversation test combines distance to the camera's ground point, board
 * and menu state.
 */
#include "characters/Collectible.h"

#include "characters/FollowController.h"

#include "globe/CameraController.h"
#include "globe/MiniTween.h"

#include "world/GeoPos.h"
#include "world/WalkerHooks.h"

#include "core/Hook.h"
#include "core/Menu.h"

#include "engine/base/Time.h"
#include "engine/scene/Node.h"

namespace game {

namespace {

constexpr float TurnTime = 0.1f;
constexpr float MinTangentDistance = 0.01f;
constexpr float StartDistance = 1.5f;
// Wider than the start distance, so a talk begun at 1.4 still goes on at 1.8, where a new one
// could not start.
constexpr float ContinueDistance = 2.0f;

// Removes the part of dir that points along up and normalises the rest: up (0, 1, 0) and dir (1,
// 1, 0) give (1, 0, 0). A dir parallel to up leaves nothing to normalise.
engine::Vec3 Heading(engine::Vec3 up, engine::Vec3 dir)
{
    using namespace engine::math;
    return Normalized(Cross(Cross(up, dir), up));
}

bool AllowsConversation(Menu::State state)
{
    return state == Menu::State::Overview_Travel || state == Menu::State::QuestApproach
        || state == Menu::State::Tutorial || state == Menu::State::CityArrival;
}

} // namespace

// Only records the goal; Tick here does not move the node towards it.
void Collectible::WalkTo(engine::Vec3 pos)
{
    walkTargetPos = pos;
    isWalking = true;
}

void Collectible::PlaceAt(engine::Vec3 pos)
{
    engine::Node& node = GetNode();
    const engine::Vec3 oldForward = node.Forward();
    node.SetPosition(pos);
    // Needs a position away from the origin, where up would be undefined.
    const engine::Vec3 up = engine::math::Normalized(pos);
    node.LookAt(pos + Heading(up, oldForward), up);
}

void Collectible::PlaceAt(engine::Vec3 pos, engine::Vec3 lookat_pos)
{
    // This call is virtual, so a derived placement runs first and the turn starts from its result.
    PlaceAt(pos);
    TurnPivotTowards(GetNode(), lookat_pos);
}

void Collectible::PlaceAt(const GeoPos& geopos) { PlaceAt(geopos.GetEuclidianPos()); }

void Collectible::TurnPivotTowards(engine::Node& pivot, engine::Vec3 target_pos)
{
    using namespace engine::math;
    const engine::Vec3 position = pivot.Position();
    if (Equal(target_pos, position))
        return;
    const engine::Vec3 up = Normalized(position);
    // Catches a target straight above or below: from (0, 10, 0) to (0, 12, 0) both projections are
    // zero and there is no heading.
    if (Equal(ProjectOnPlane(target_pos, up), ProjectOnPlane(position, up)))
        return;
    const engine::Vec3 dir = target_pos - position;
    if (Length(ProjectOnPlane(dir, up)) < MinTangentDistance)
        return;
    MiniTween::RotateTo(pivot, LookRotation(Heading(up, dir), up), TurnTime);
}

void Collectible::TurnTowards(engine::Vec3 target_pos) { TurnPivotTowards(GetNode(), target_pos); }

bool Collectible::IsFollowing() const { return FollowController::IsFollowing(*this); }

// Without walker hooks, only the walker's own current mission counts.
bool Collectible::IsPartOfMission(const Mission& mission) const
{
    if (!currentMission)
        return false;
    if (&mission == currentMission)
        return true;
    WalkerHooks* walkers = Hook<WalkerHooks>::Get();
    return walkers && walkers->IsInPartyOrGroup(mission, *currentMission, *this);
}

bool Collectible::CanPerformAction(Action action) const
{
    const bool board = CameraController::IsGameBoardActive();
    engine::Vec3 ground {0, 0, 0};
    // Without a camera, the distance is measured from the world origin.
    if (const CameraController* camera = CameraController::instance)
        ground = camera->cameraGeoPos.GetElevated(0).GetWorldPos();
    const float dist = engine::math::Distance(GetNode().Position(), ground);
    const Menu::State state = Menu::GetState();
    switch (action) {
    case Action::START_CONVERSATION:
    case Action::RESUME_CONVERSATION:
        return dist < StartDistance && board && AllowsConversation(state);
    // A cut scene lets a running conversation go on but does not let one start or resume.
    case Action::CONTINUE_CONVERSATION:
        return dist < ContinueDistance && board && (AllowsConversation(state) || state == Menu::State::CutScene);
    }
    return false;
}

void Collectible::Tick()
{
    if (reservedBy) {
        if (WalkerHooks* walkers = Hook<WalkerHooks>::Get())
            walkers->ReleaseReservation(*reservedBy);
        // Cleared even without hooks, so a claim has to be renewed each frame to last.
        reservedBy = nullptr;
    }
    const engine::Vec3 position = GetNode().Position();
    if (position != lastPos) {
        const float dt = engine::Time::deltaTime;
        // A velocity vector in spite of its name: a move of 0.05 in 0.02 s gives length 2.5. A
        // frame without elapsed time counts as zero rather than dividing by it.
        currentSpeed = dt > 0 ? (position - lastPos) / dt : engine::Vec3(0);
        lastPos = position;
        currentDirection = engine::math::Normalized(currentSpeed);
        return;
    }
    currentSpeed = engine::Vec3(0);
    // At rest the direction follows the facing at a hundredth of unit length, so code that needs a
    // unit vector must normalise it.
    currentDirection = GetNode().Forward() * 0.01f;
}

} // namespace game
