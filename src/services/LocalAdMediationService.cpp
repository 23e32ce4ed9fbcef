#include "services/LocalAdMediationService.h"

#include <string>

namespace game {

namespace {

constexpr std::string_view RewardAd = "REWARD_AD";

std::string Text(bool value) { return value ? "true" : "false"; }

std::string Text(AdMediationService::Consent consent)
{
    switch (consent) {
    case AdMediationService::Consent::Given: return "given";
    case AdMediationService::Consent::Denied: return "denied";
    case AdMediationService::Consent::Unknown: break;
    }
    return "unknown";
}

} // namespace

LocalAdMediationService::LocalAdMediationService() : LocalAdMediationService(Script {}) {}

LocalAdMediationService::LocalAdMediationService(Script script) : script(script), log(LogFileName) {}

void LocalAdMediationService::SetHandlers(Handlers newHandlers)
{
    handlers = std::move(newHandlers);
    log.Append("mediation_set_handlers", {{"registered", Text(static_cast<bool>(handlers.configLoaded))}});
}

void LocalAdMediationService::Initialize(Consent subjectToGdpr, Consent consentGiven, Consent ageRestricted)
{
    log.Append("mediation_initialize", {{"subject_to_gdpr", Text(subjectToGdpr)}, {"consent", Text(consentGiven)},
                                           {"age_restricted", Text(ageRestricted)}});
    if (!script.initializes)
        return;
    due.After(script.configAfterFrames, [this] {
        initialized = true;
        if (script.configLoads && handlers.configLoaded)
            handlers.configLoaded();
        else if (!script.configLoads && handlers.configFailed)
            handlers.configFailed("The configuration did not load");
    });
}

void LocalAdMediationService::SetSubjectToGdpr(bool subject)
{
    log.Append("mediation_set_subject_to_gdpr", {{"subject", Text(subject)}});
}

void LocalAdMediationService::SetContentRating(std::string_view rating)
{
    log.Append("mediation_set_content_rating", {{"rating", std::string(rating)}});
}

void LocalAdMediationService::SetAgeRestrictedUser(bool restricted)
{
    log.Append("mediation_set_age_restricted", {{"restricted", Text(restricted)}});
}

void LocalAdMediationService::SetUserConsent(bool consent)
{
    log.Append("mediation_set_user_consent", {{"consent", Text(consent)}});
}

void LocalAdMediationService::LoadRewardedVideo(std::string_view tag)
{
    log.Append("mediation_load_rewarded_video", {{"tag", std::string(tag)}});
    const std::string loaded(tag);
    if (script.readyAfterFrames < 0) {
        due.After(1, [this] {
            if (handlers.adNotAvailable)
                handlers.adNotAvailable(RewardAd);
        });
        return;
    }
    due.After(script.readyAfterFrames, [this, loaded] {
        readyTag = loaded;
        if (handlers.adAvailable)
            handlers.adAvailable(RewardAd);
    });
}

bool LocalAdMediationService::IsRewardedVideoReady(std::string_view tag) const
{
    return initialized && !readyTag.empty() && readyTag == tag;
}

void LocalAdMediationService::ShowRewardedVideo(std::string_view tag)
{
    log.Append("mediation_show_rewarded_video", {{"tag", std::string(tag)}});
    readyTag.clear();
    due.After(1, [this] {
        if (handlers.adDisplayed)
            handlers.adDisplayed(RewardAd);
    });
    const bool valid = script.rewardValid;
    const int32_t amount = script.rewardAmount;
    due.After(script.validationAfterFrames, [this, valid, amount] {
        if (handlers.rewardValidated)
            handlers.rewardValidated(valid, amount);
    });
    due.After(script.closeAfterFrames, [this] {
        if (handlers.adClosed)
            handlers.adClosed();
    });
}

void LocalAdMediationService::ShowDebugger() { log.Append("mediation_show_debugger"); }

void LocalAdMediationService::OnAppPause(bool paused) { log.Append("mediation_app_pause", {{"paused", Text(paused)}}); }

void LocalAdMediationService::Deliver() { due.Deliver(); }

} // namespace game
