#include "services/Tolvo.h"

#include "services/LocalAttributionService.h"
#include "services/SocialNetworkController.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/EventLogFile.h"
#include "core/GameSettings.h"
#include "core/GameState.h"

#include "engine/base/Log.h"

#include <string>

namespace game {

void Tolvo::Adjust_Init()
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings)
        engine::Log::Warning("No game settings: install attribution starts without its developer key and app id");
    const std::string key = settings ? settings->attributionDeveloperKey : "";
    AttributionService& service = Attribution();
    service.SetDeveloperKey(key);
    service.SetAppId(settings ? settings->appPackageId : "");
    service.Initialize(key, CallbackReceiver);

    // Asked of the preferences themselves, not of whether this call read them first, so a run in
    // which something else read them earlier does not count as a new installation.
    AppState::Init();
    if (AppState::GetBool(AppState::Keys::launched))
        return;
    Adjust_TrackEvent("app_install");
    AppState::SetBool(AppState::Keys::launched, true);
}

void Tolvo::Adjust_TrackEvent(std::string_view code) { Attribution().TrackEvent(code, empty_dict); }

void Tolvo::ShowCrossPromoDrawer(bool) {}

void Tolvo::ShowCrossPromoMoreGames() {}

void Tolvo::LogEvent_TutorialComplete()
{
    Adjust_TrackEvent("tutorial_complete");
    Analytics::AddEvent("tutorial_complete", Analytics::SendEvent::ALWAYS, "sessions", std::to_string(GameState::numSessions),
        "play_time", std::to_string(GameState::secondsPlayed / 60));
    SocialNetworkController::LogEvent("Tutorial Complete");
}

void Tolvo::RefreshNotificationSchedule() { EventLogFile(ReminderLogFileName).Append("reminders_refreshed"); }

void Tolvo::SetAttributionService(std::unique_ptr<AttributionService> service) { attribution = std::move(service); }

void Tolvo::Reset() { attribution.reset(); }

AttributionService& Tolvo::Attribution()
{
    if (!attribution)
        attribution = std::make_unique<LocalAttributionService>();
    return *attribution;
}

} // namespace game
