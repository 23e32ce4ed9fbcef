#pragma once

namespace game {

class Collectible;
class Mission;
class Task;

// What the walkers ask of the missions.
class WalkerHooks {
public:
    static constexpr const char* Name = "WalkerHooks";
    virtual ~WalkerHooks() = default;

    // The mission's party lists the walker, or the walker's own mission belongs to that group mission.
    virtual bool IsInPartyOrGroup(const Mission& mission, const Mission& own, const Collectible& walker) = 0;
    // Ends a subtask's claim on the walker that it reserved.
    virtual void ReleaseReservation(Task& task) = 0;
};

} // namespace game
