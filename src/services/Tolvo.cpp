/*
 * Passes the game's milestones and the cross-promotion library's screen events on to attribution,
 * analytics and the social network, and plans the local reminders. Adjust_Init configures the
 * service that Attribution() creates on demand, and Adjust_TrackEvent sends events through that
 * same service. OnBegin ties the library's events to the LogTXP_ handlers, two of which also keep
 * the flag behind IsFullscreenMoreGamesOpen. RefreshNotificationSchedule reads the player's
 * progress from AppState, clears the old series and issues what is left of the new one. The state
 * is static, so it outlives any one component until Reset clears it.
 */
#include "services/Tolvo.h"

#include "services/LocalAttributionService.h"
#include "services/LocalNotifications.h"
#include "services/SocialNetworkController.h"
#include "services/crosspromo/TolvoCrossPromo.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/GameSettings.h"
#include "core/GameState.h"

#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Localization.h"

#include <algorithm>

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
    // Key and app id are handed over before Initialize, which takes the key once more; without
    // settings the service is still started.
    service.Initialize(key, CallbackReceiver);

    // Asked of the preferences themselves, not of whether this call read them first, so a run in
    // which something else read them earlier does not count as a new installation.
    AppState::Init();
    if (AppState::GetBool(AppState::Keys::launched))
        return;
    // Reached only while the flag is unset. The event goes first and the flag after it, so a run
    // that ends between the two reports the installation again instead of losing it.
    Adjust_TrackEvent("app_install");
    AppState::SetBool(AppState::Keys::launched, true);
}

void Tolvo::Adjust_TrackEvent(std::string_view code) { Attribution().TrackEvent(code, empty_dict); }

void Tolvo::ShowCrossPromoDrawer(bool show)
{
    TXP::TolvoCrossPromo* library = TXP::TolvoCrossPromo::Instance();
    if (!library)
        return;
    if (show)
        library->ShowDrawer(CrossPromoTransition);
    else
        library->HideDrawer(CrossPromoTransition);
}

void Tolvo::ShowCrossPromoMoreGames()
{
    if (TXP::TolvoCrossPromo* library = TXP::TolvoCrossPromo::Instance())
        library->ShowMoreGames(CrossPromoTransition);
}

void Tolvo::OnBegin()
{
    // The library has to exist by now: without it nothing is subscribed here, and the more-games
    // flag does not follow its screens. The handlers are static, so the subscriptions need no
    // pointer to this component.
    TXP::TolvoCrossPromo* library = TXP::TolvoCrossPromo::Instance();
    if (!library)
        return;
    library->drawerRequested.Subscribe(LogTXP_DrawerRequested);
    library->drawerShown.Subscribe(LogTXP_DrawerShown);
    library->drawerClosed.Subscribe(LogTXP_DrawerClosed);
    library->drawerClicked.Subscribe(LogTXP_DrawerClicked);
    library->drawerMoreGamesClicked.Subscribe(LogTXP_DrawerMoreGamesClicked);
    library->moreGamesRequested.Subscribe(LogTXP_MoreGamesRequested);
    library->moreGamesShown.Subscribe(LogTXP_MoreGamesShown);
    library->moreGamesClosed.Subscribe(LogTXP_MoreGamesClosed);
    library->moreGamesClicked.Subscribe(LogTXP_MoreGamesClicked);
}

void Tolvo::LogTXP_DrawerRequested()
{
    Analytics::AddEvent("crosspromo_drawer_requested", Analytics::SendEvent::ALWAYS);
}

void Tolvo::LogTXP_DrawerShown(int /*games*/)
{
    Analytics::AddEvent("crosspromo_drawer_shown", Analytics::SendEvent::ALWAYS);
}

void Tolvo::LogTXP_DrawerClosed() { Analytics::AddEvent("crosspromo_drawer_closed", Analytics::SendEvent::ALWAYS); }

void Tolvo::LogTXP_DrawerClicked(const std::string& gameId)
{
    Analytics::AddEvent("crosspromo_drawer_clicked", Analytics::SendEvent::ALWAYS, "game_id", gameId);
}

void Tolvo::LogTXP_DrawerMoreGamesClicked()
{
    Analytics::AddEvent("crosspromo_drawer_moregamesclicked", Analytics::SendEvent::ALWAYS);
}

void Tolvo::LogTXP_MoreGamesRequested()
{
    Analytics::AddEvent("crosspromo_moregames_requested", Analytics::SendEvent::ALWAYS);
}

void Tolvo::LogTXP_MoreGamesShown()
{
    // Set on shown and not on requested, so a list that is asked for but does not appear leaves
    // the flag false.
    fullscreenMoreGamesOpen = true;
    Analytics::AddEvent("crosspromo_moregames_shown", Analytics::SendEvent::ALWAYS);
}

void Tolvo::LogTXP_MoreGamesClosed()
{
    fullscreenMoreGamesOpen = false;
    Analytics::AddEvent("crosspromo_moregames_closed", Analytics::SendEvent::ALWAYS);
}

void Tolvo::LogTXP_MoreGamesClicked(const std::string& gameId)
{
    Analytics::AddEvent("crosspromo_moregames_clicked", Analytics::SendEvent::ALWAYS, "game_id", gameId);
}

void Tolvo::LogEvent_TutorialComplete()
{
    Adjust_TrackEvent("tutorial_complete");
    // play_time is sent in minutes, while GameState counts seconds.
    Analytics::AddEvent("tutorial_complete", Analytics::SendEvent::ALWAYS, "sessions", std::to_string(GameState::numSessions),
        "play_time", std::to_string(GameState::secondsPlayed / 60));
    SocialNetworkController::LogEvent("Tutorial Complete");
}

void Tolvo::RefreshNotificationSchedule()
{
    if (!LocalNotifications::AreNotificationsSupported() || !LocalNotifications::AreNotificationsEnabled())
        return;
    const int stage = AppState::GetInt(AppState::Keys::gameStage);
    // Clearing comes before the session and region checks, so a player past either limit keeps no
    // reminder from an earlier refresh.
    LocalNotifications::ClearNotificationSchedule();
    const int sessions = AppState::GetInt(AppState::Keys::sessions);
    Log("sessions = " + std::to_string(sessions));
    if (sessions >= static_cast<int>(ReminderDays.size()))
        return;
    const std::string_view key = ReminderKey(stage, AppState::GetInt(AppState::Keys::regionsUnlocked));
    if (key.empty())
        return;
    const std::string text = engine::Localization::Get(key);
    engine::Log::Message("LocalNotification says: " + text);
    Log("Notification text = " + text);
    // Calendar days from today's date, so a daylight-saving change moves no reminder off 12:00. A
    // negative count, from damaged preferences, starts the series at its first day.
    const engine::DateTime today = engine::WallClock::Now().Date();
    // Every two sessions drop one early reminder: sessions 0 and 1 start at index 0 (day 1), 2 and
    // 3 at index 1 (day 3), 4 and 5 at index 2 (day 7). With 3 sessions, five reminders go out,
    // for days 3, 7, 14, 30 and 60, all with the same text.
    for (size_t i = static_cast<size_t>(std::max(0, sessions / 2)); i < ReminderDays.size(); ++i) {
        const engine::DateTime time = today.AddDays(ReminderDays[i]).AddSeconds(12 * 3600);
        Log("IssueLocalNotification at time = " + time.ToString());
        LocalNotifications::IssueNotification(text, time);
    }
}

// The stage wins over the regions: at stage 2 with 5 regions the key is still "notify_tut2". An
// empty key tells the caller to schedule nothing.
std::string_view Tolvo::ReminderKey(int stage, int regionsUnlocked)
{
    if (stage == 0 || stage == 1)
        return "notify_tut1";
    if (stage == 2)
        return "notify_tut2";
    switch (regionsUnlocked) {
    case 0: return "notify_reg0";
    case 1: return "notify_reg1";
    case 2: return "notify_reg2";
    case 25: return {};
    default: return "notify_default";
    }
}

void Tolvo::Log(std::string msg)
{
    log.push_back(std::move(msg));
    while (log.size() > LogCapacity)
        log.pop_front();
}

// A service set after Adjust_Init has not received the key or app id from it, so set it first.
// Passing null makes the next Attribution() call create the local one.
void Tolvo::SetAttributionService(std::unique_ptr<AttributionService> service) { attribution = std::move(service); }

// The "launched" preference is left alone, so a later Adjust_Init does not send "app_install"
// again on account of this.
void Tolvo::Reset()
{
    attribution.reset();
    fullscreenMoreGamesOpen = false;
    log.clear();
}

// The reference holds only until SetAttributionService or Reset replaces the service, so fetch it
// anew for each use.
AttributionService& Tolvo::Attribution()
{
    if (!attribution)
        attribution = std::make_unique<LocalAttributionService>();
    return *attribution;
}

} // namespace game
