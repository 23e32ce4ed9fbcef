#pragma once

#include "services/AdMediationService.h"

#include "services/ScriptedNotifications.h"

#include "core/EventLogFile.h"

#include "engine/base/Handle.h"

#include <cstdint>
#include <string>

namespace engine {
class SceneObject;
}

namespace game {

// The stand-in for the ad-mediation SDK: every call becomes one JSON line of "ads.log" in the data
// folder, and its notifications follow a script, counted in frames of Deliver.
class LocalAdMediationService final : public AdMediationService {
public:
    static constexpr std::string_view LogFileName = "ads.log";
    static constexpr std::string_view AdvertTemplate = "templates/ads/PlaceholderAdvert";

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
    ~LocalAdMediationService() override;
    LocalAdMediationService(const LocalAdMediationService&) = delete;
    LocalAdMediationService& operator=(const LocalAdMediationService&) = delete;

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
    bool ShowPlaceholder(std::string_view tag);
    void CacheVideo(std::string_view tag);


    Script script;
    EventLogFile log;
    Handlers handlers;
    ScriptedNotifications due;
    bool initialized = false;
    std::string readyTag;
    engine::Handle<engine::SceneObject> placeholder;
};

} // namespace game
