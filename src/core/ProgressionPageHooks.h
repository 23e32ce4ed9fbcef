#pragma once

#include <string_view>

namespace game {

// What the arrival checks and the game entry ask of the status bar's banner, the tutorial page and the
// region-unlock page.
class ProgressionPageHooks {
public:
    static constexpr const char* Name = "ProgressionPageHooks";
    virtual ~ProgressionPageHooks() = default;

    // The bar's banner, closing by itself.
    virtual void ShowMessage(std::string_view title, std::string_view subtitle) = 0;
    virtual bool IsMessageShown() = 0;
    // A running tutorial is aborted.
    virtual void ShutDownTutorial() = 0;
    // Every region takes its locked or unlocked look over the given seconds.
    virtual void StartRegionTransitionToCurrentState(bool fromLocked, float seconds) = 0;
};

} // namespace game
