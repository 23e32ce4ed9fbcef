#pragma once

namespace game {

// What the menu asks of the mission runner.
class MissionHooks {
public:
    static constexpr const char* Name = "MissionHooks";
    virtual ~MissionHooks() = default;

    // A mission script runs.
    virtual bool IsExecuting() = 0;
    // Offers a new mission when one is due; force skips the wait between offers.
    virtual void SpawnNewMissionMaybe(bool force) = 0;
};

} // namespace game
