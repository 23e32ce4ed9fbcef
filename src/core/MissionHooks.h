#pragma once

namespace game {

// What the menu, the arrival checks and the game entry ask of the mission runner.
class MissionHooks {
public:
    static constexpr const char* Name = "MissionHooks";
    virtual ~MissionHooks() = default;

    // A mission script runs.
    virtual bool IsExecuting() = 0;
    // Offers a new mission when one is due; force skips the wait between offers.
    virtual void SpawnNewMissionMaybe(bool force) = 0;
    // Stops the running script, if any.
    virtual void StopExecuting() = 0;
};

} // namespace game
