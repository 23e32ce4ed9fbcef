#pragma once

namespace game {

class SuperMission;

// What the missions ask of the story chains' operations.
class StoryChainHooks {
public:
    static constexpr const char* Name = "StoryChainHooks";
    virtual ~StoryChainHooks() = default;

    // The chain lets go of its cities, characters and items.
    virtual void RemoveReservations(SuperMission& chain) = 0;
};

} // namespace game
