#pragma once

#include <string_view>

namespace game {

// What the game state asks of the progression graph.
class DependencyHooks {
public:
    static constexpr const char* Name = "DependencyHooks";
    virtual ~DependencyHooks() = default;

    // Marks the graph's TAG node of that name acquired; nothing when there is none.
    virtual void SetTagAcquired(std::string_view name) = 0;
    // Marks the graph's REGION node of that name acquired; nothing when there is none.
    virtual void SetRegionAcquired(std::string_view name) = 0;
    // Marks the graph's ITEM node of that name acquired; nothing when there is none.
    virtual void SetItemAcquired(std::string_view name) = 0;
    // Marks the graph's CHARACTER node of that name acquired; nothing when there is none.
    virtual void SetCharacterAcquired(std::string_view name) = 0;
    // The graph forgets every acquisition; a load or a new game marks them again.
    virtual void ResetAllAcquisitions() = 0;
};

} // namespace game
