#pragma once

#include "services/AttributionService.h"

#include <memory>
#include <string_view>

namespace game {

// The game's bridge to its publisher: install attribution, cross-promotion and reminders. This build
// has no cross-promotion library, so those calls do nothing, and no reminder service: a refresh of the
// reminders is only written to "reminders.log" in the data folder.
class Tolvo {
public:
    // Names the object the SDK would answer; the game handles no answer.
    static constexpr std::string_view CallbackReceiver = "Tolvo";
    static constexpr std::string_view ReminderLogFileName = "reminders.log";

    // Starts install attribution with the developer key and app id of the game settings. The first
    // run of an installation (app preference "launched" not set) sends "app_install" and sets it.
    static void Adjust_Init();
    // Sends the named event, with no values.
    static void Adjust_TrackEvent(std::string_view code);
    // The end of the tutorial's first part, to attribution, analytics and the social network.
    static void LogEvent_TutorialComplete();

    // Opens or closes the publisher's side drawer of other games.
    static void ShowCrossPromoDrawer(bool show);
    // Opens the publisher's full-screen more-games list.
    static void ShowCrossPromoMoreGames();
    // Without the library the full-screen list never shows.
    static bool IsFullscreenMoreGamesOpen() { return false; }
    // Cancels the scheduled reminders and schedules them anew.
    static void RefreshNotificationSchedule();
    // Replaces the local stand-in, which is made on first use otherwise.
    static void SetAttributionService(std::unique_ptr<AttributionService> service);
    static void Reset();

private:
    static AttributionService& Attribution();

    static inline std::unique_ptr<AttributionService> attribution;
    static inline const AttributionService::Values empty_dict;
};

} // namespace game
