#pragma once

namespace game {

// What the menu, the reward screens and the interface helpers ask of the ad gateway and its video page.
// While no gateway fills it, no video is ever ready.
class AdHooks {
public:
    static constexpr const char* Name = "AdHooks";
    virtual ~AdHooks() = default;

    // The outcome of a rewarded video; only FINISHED_OK earns a reward.
    enum class Result { NONE, FINISHED_OK, SKIPPED, FAILED };

    // An advert is on screen.
    virtual bool IsShowingAd() = 0;
    // Ads are supported here and a rewarded video is loaded.
    virtual bool IsVideoReady() = 0;
    // Starts a rewarded video; poll IsDone once per frame, then read GetResult.
    virtual void ShowVideo() = 0;
    virtual bool IsDone() = 0;
    virtual Result GetResult() = 0;
    // Ads can be shown on this device at all.
    virtual bool IsSupported() = 0;
    virtual bool IsOfferwallConnected() = 0;
};

} // namespace game
