#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace game {

// What the game needs of the ad-mediation SDK that shows rewarded videos. Its notifications reach the
// handlers on the main thread, between frames, while they are set.
class AdMediationService {
public:
    enum class Consent { Unknown, Given, Denied };

    struct Handlers {
        std::function<void()> configLoaded;
        std::function<void(std::string_view error)> configFailed;
        std::function<void(bool valid, int32_t amount)> rewardValidated;
        std::function<void(std::string_view adType)> adDisplayed;
        std::function<void()> adClosed;
        std::function<void(std::string_view adType)> adAvailable;
        std::function<void(std::string_view adType)> adNotAvailable;
    };

    virtual ~AdMediationService() = default;

    // Empty handlers unregister.
    virtual void SetHandlers(Handlers handlers) = 0;
    virtual void Initialize(Consent subjectToGdpr, Consent consentGiven, Consent ageRestricted) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetSubjectToGdpr(bool subject) = 0;
    virtual void SetContentRating(std::string_view rating) = 0;
    virtual void SetAgeRestrictedUser(bool restricted) = 0;
    virtual void SetUserConsent(bool consent) = 0;
    virtual void LoadRewardedVideo(std::string_view tag) = 0;
    virtual bool IsRewardedVideoReady(std::string_view tag) const = 0;
    virtual void ShowRewardedVideo(std::string_view tag) = 0;
    virtual void ShowDebugger() = 0;
    virtual void OnAppPause(bool paused) = 0;
    // Hands the notifications that are due to the handlers; once per frame.
    virtual void Deliver() = 0;
};

} // namespace game
