#pragma once

#include <string_view>

namespace game {

// What the arrival checks, the game entry and the mission scripts ask of the status bar's banner, the tutorial page and the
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
    // The tutorial's first part ends; StopTutorialPart2 ends the whole tutorial.
    virtual void StopTutorialPart1() = 0;
    virtual void StopTutorialPart2() = 0;
    // The tutorial page's own letterbox blinds.
    virtual void ShowTutorialLetterbox(bool show) = 0;
    // Every region takes its locked or unlocked look over the given seconds.
    virtual void StartRegionTransitionToCurrentState(bool fromLocked, float seconds) = 0;
};

} // namespace game
