#pragma once

namespace game {

class City;
class Mission;
class SuperMission;

// What the sheets' loading asks of the story chains and the taxi quests, which land after it.
class MissionSheetHooks {
public:
    static constexpr const char* Name = "MissionSheetHooks";
    virtual ~MissionSheetHooks() = default;

    // The chain collects the cities it may move.
    virtual void InitAdjustables(SuperMission& chain) = 0;
    // The taxi quest re-builds its scripts for the destination, in the current language.
    virtual void SetDestination(Mission& mission, City& destination) = 0;
};

} // namespace game
