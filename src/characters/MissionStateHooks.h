#pragma once

#include "engine/base/DateTime.h"

namespace game {

class City;
class ItemType;
class Mission;
class NPC;

// What the characters ask of their missions: their flags, their cool-down, their reward, their
// character and their reactions to a tap.
class MissionStateHooks {
public:
    static constexpr const char* Name = "MissionStateHooks";
    virtual ~MissionStateHooks() = default;

    virtual bool IsInProgress(const Mission& mission) = 0;
    virtual bool IsCompleted(const Mission& mission) = 0;
    // Every subtask is met.
    virtual bool IsSatisfied(const Mission& mission) = 0;
    // Completed where its character waits rather than on delivery.
    virtual bool IsStationary(const Mission& mission) = 0;
    // A taxi quest.
    virtual bool IsGenerated(const Mission& mission) = 0;
    // The mission's character; null before it is made.
    virtual NPC* Character(const Mission& mission) = 0;
    // The mission whose action script runs now; null when none runs.
    virtual Mission* ExecutingMission() = 0;
    virtual bool HasRegion(const Mission& mission) = 0;
    // Where the mission's character waits to be picked up; null when it has no such city.
    virtual City* PickupCity(const Mission& mission) = 0;
    virtual void SetAvailable(Mission& mission, bool available) = 0;
    virtual void SetInProgress(Mission& mission, bool in_progress) = 0;
    virtual void SetCompleted(Mission& mission, bool completed) = 0;
    // Cooling down after a failure: its failedUntil lies in the future.
    virtual bool IsFailed(const Mission& mission) = 0;
    virtual engine::DateTime FailedUntil(const Mission& mission) = 0;
    // The reward item of the mission's chain; null without one.
    virtual ItemType* FindMostRelevantReward(const Mission& mission) = 0;
    // A taxi quest's pickup city becomes the city; other missions keep theirs.
    virtual void SetTaxiPickupCity(Mission& mission, City& city) = 0;
    // Its status script or description.
    virtual void OnClick(Mission& mission) = 0;
    // True when the approach started.
    virtual bool BeginApproach(Mission& mission) = 0;
};

} // namespace game
