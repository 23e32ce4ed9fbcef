#pragma once

namespace game {

// What the menu, the arrival checks and the game entry ask of the mission runner.
class MissionHooks {
public:
    static constexpr const char* Name = "MissionHooks";
    virtual ~MissionHooks() = default;

    // A mission script runs.
    virtual bool IsExecuting() = 0;
    // Tops up the missions on the globe; without auto_generate_to_fill no taxi quest is made.
    virtual void SpawnNewMissionMaybe(bool auto_generate_to_fill) = 0;
    // Stops the running script, if any.
    virtual void StopExecuting() = 0;
};

} // namespace game
