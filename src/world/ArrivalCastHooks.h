#pragma once

#include "engine/base/Math.h"

#include <optional>

namespace game {

class City;

// What the arrival checks and the game entry ask of the characters on missions and the follower line.
class ArrivalCastHooks {
public:
    static constexpr const char* Name = "ArrivalCastHooks";
    virtual ~ArrivalCastHooks() = default;

    // Delivers the first follower (front first) whose mission is in progress and satisfied; true when one
    // was, which starts its mission's completion.
    virtual bool DeliverSatisfiedFollower(City& city) = 0;
    // Starts the completion of the first character parked at the city whose stationary mission is in
    // progress and satisfied; true when one did.
    virtual bool CompleteParkedStationaryMission(City& city) = 0;
    virtual bool HasParkedCharacters(const City& city) = 0;
    // The first parked character's current mission begins its approach; true when it did.
    virtual bool BeginApproachOfFirstParked(City& city) = 0;
    // Starts the completion of the first active mission that is satisfied and not completed yet.
    virtual void CompleteFirstSatisfiedMission() = 0;

    // Every character and the avatar vanish in a puff, kept for their return.
    virtual void MakeAllCharactersDisappear() = 0;
    // The follower line appears at its slots behind the avatar, turned toward the city; the first
    // follower's world position, none with an empty line.
    virtual std::optional<engine::Vec3> BringInFollowers(City& current) = 0;
    // Every parked character appears at its city: at the current city beside it, on the side away from
    // sidePoint (east without one); a locked region's stand idle alone, a recently failed one sleeps.
    virtual void BringInParkedCharacters(City& current, std::optional<engine::Vec3> sidePoint) = 0;
};

} // namespace game
