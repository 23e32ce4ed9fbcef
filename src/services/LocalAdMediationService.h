#pragma once

#include "services/AdMediationService.h"

#include "services/ScriptedNotifications.h"

#include "core/EventLogFile.h"

#include <cstdint>
#include <string>

namespace game {

// The stand-in for the ad-mediation SDK: every call becomes one JSON line of "ads.log" in the data
// folder, and its notifications follow a script, counted in frames of Deliver.
class LocalAdMediationService final : public AdMediationService {
public:
    static constexpr std::string_view LogFileName = "ads.log";

    // What the stand-in answers. Frames count calls of Deliver after the call that asked; a negative
    // count never comes.
    struct Script {
        bool initializes = true;
        bool configLoads = true;
        int configAfterFrames = 1;
        int readyAfterFrames = 2;
        bool rewardValid = true;
        int32_t rewardAmount = 0;
        int validationAfterFrames = 30;
        int closeAfterFrames = 30;
    };

    LocalAdMediationService();
    explicit LocalAdMediationService(Script script);

    Script& GetScript() { return script; }
    const EventLogFile& File() const { return log; }

    void SetHandlers(Handlers handlers) override;
    void Initialize(Consent subjectToGdpr, Consent consentGiven, Consent ageRestricted) override;
    bool IsInitialized() const override { return initialized; }
    void SetSubjectToGdpr(bool subject) override;
    void SetContentRating(std::string_view rating) override;
    void SetAgeRestrictedUser(bool restricted) override;
    void SetUserConsent(bool consent) override;
    void LoadRewardedVideo(std::string_view tag) override;
    bool IsRewardedVideoReady(std::string_view tag) const override;
    void ShowRewardedVideo(std::string_view tag) override;
    void ShowDebugger() override;
    void OnAppPause(bool paused) override;
    void Deliver() override;

private:

    Script script;
    EventLogFile log;
    Handlers handlers;
    ScriptedNotifications due;
    bool initialized = false;
    std::string readyTag;
};

} // namespace game
