#pragma once

namespace game {

// What the globe asks of the game-entry page that spins the globe.
class GameEntryHooks {
public:
    static constexpr const char* Name = "GameEntryHooks";
    virtual ~GameEntryHooks() = default;

    // The page shows its intro.
    virtual bool IsShowingIntro() = 0;
};

} // namespace game
