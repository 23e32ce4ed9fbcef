#pragma once

#include "core/AdHooks.h"

namespace game {

// Fills the core's face with the ad gateway and its video page.
class AdServices final : public AdHooks {
public:
    bool IsShowingAd() override;
    bool IsVideoReady() override;
    void ShowVideo() override;
    bool IsDone() override;
    Result GetResult() override;
    bool IsSupported() override;
    bool IsOfferwallConnected() override;
};

} // namespace game
