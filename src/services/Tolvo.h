#pragma once

#include "services/AttributionService.h"

#include "engine/scene/Component.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace game {

// The game's bridge to its publisher: install attribution, cross-promotion and the reminders. A
// component in "Main"; every operation but its start is static, so callers hold no instance.
class Tolvo : public engine::Component {
public:
    // Names the object the SDK would answer; the game handles no answer.
    static constexpr std::string_view CallbackReceiver = "Tolvo";
    // Days after today, at 12:00 local time, of the reminders a refresh schedules.
    static constexpr std::array<int, 6> ReminderDays {1, 3, 7, 14, 30, 60};
    static constexpr size_t LogCapacity = 30;

    // Starts install attribution with the developer key and app id of the game settings. The first
    // run of an installation (app preference "launched" not set) sends "app_install" and sets it.
    static void Adjust_Init();
    // Sends the named event, with no values.
    static void Adjust_TrackEvent(std::string_view code);
    // The end of the tutorial's first part, to attribution, analytics and the social network.
    static void LogEvent_TutorialComplete();

    // The drawer's and the list's transitions, in seconds.
    static constexpr float CrossPromoTransition = 0.2f;

    // Opens or closes the publisher's side drawer of other games.
    static void ShowCrossPromoDrawer(bool show);
    // Opens the publisher's full-screen more-games list.
    static void ShowCrossPromoMoreGames();
    // From the library's more-games list shown until it closes.
    static bool IsFullscreenMoreGamesOpen() { return fullscreenMoreGamesOpen; }
    // Cancels the pending reminders and schedules the series anew by the player's progress: none from
    // the sixth session on, nor once all 25 regions are unlocked.
    static void RefreshNotificationSchedule();
    // The schedule's diagnostic queue: the newest LogCapacity texts.
    static void Log(std::string msg);
    static const std::deque<std::string>& LogQueue() { return log; }
    // Replaces the local stand-in, which is made on first use otherwise.
    static void SetAttributionService(std::unique_ptr<AttributionService> service);
    static void Reset();

    // The library's nine screen events that the game reports to analytics; the list's two also
    // follow whether it is on screen.
    static void LogTXP_DrawerRequested();
    static void LogTXP_DrawerShown(int games);
    static void LogTXP_DrawerClosed();
    static void LogTXP_DrawerClicked(const std::string& gameId);
    static void LogTXP_DrawerMoreGamesClicked();
    static void LogTXP_MoreGamesRequested();
    static void LogTXP_MoreGamesShown();
    static void LogTXP_MoreGamesClosed();
    static void LogTXP_MoreGamesClicked(const std::string& gameId);

protected:
    // Subscribes the nine handlers when the library is there.
    void OnBegin() override;

private:
    static AttributionService& Attribution();

    static std::string_view ReminderKey(int stage, int regionsUnlocked);

    static inline std::unique_ptr<AttributionService> attribution;
    static inline bool fullscreenMoreGamesOpen = false;
    static inline std::deque<std::string> log;
    static inline const AttributionService::Values empty_dict;
};

} // namespace game
