#pragma once

#include <string_view>

namespace game {

// What the migration of an older save asks of the story missions.
class MigrationHooks {
public:
    static constexpr const char* Name = "MigrationHooks";
    virtual ~MigrationHooks() = default;

    enum class Chain : int {
        Unknown, // no story chain has that title
        Present, // every result the chain gives is in the loaded state
        Missing, // some result is not: the chain is played again
    };

    // Every mission starts over: states, chain adjustments and involvements reset, none active.
    virtual void ResetStory() = 0;
    virtual Chain CheckChain(std::string_view title) = 0;
    // Every mission of the chain completed, not available, not in progress.
    virtual void CompleteChain(std::string_view title) = 0;
};

} // namespace game
