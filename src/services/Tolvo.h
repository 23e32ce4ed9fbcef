#pragma once

#include "services/AttributionService.h"

#include <memory>
#include <string_view>

namespace game {

// The game's bridge to its publisher: install attribution, cross-promotion and reminders. This build
// has no cross-promotion library and no reminder service, so those calls do nothing.
class Tolvo {
public:
    // Names the object the SDK would answer; the game handles no answer.
    static constexpr std::string_view CallbackReceiver = "Tolvo";

    // Starts install attribution with the developer key and app id of the game settings. The first
    // run of an installation (app preference "launched" not set) sends "app_install" and sets it.
    static void Adjust_Init();
    // Sends the named event, with no values.
    static void Adjust_TrackEvent(std::string_view code);

    // Replaces the local stand-in, which is made on first use otherwise.
    // Opens or closes the publisher's side drawer of other games.
    static void ShowCrossPromoDrawer(bool show);
    // Opens the publisher's full-screen more-games list.
    static void ShowCrossPromoMoreGames();
    // Without the library the full-screen list never shows.
    static bool IsFullscreenMoreGamesOpen() { return false; }
    // Cancels the scheduled reminders and schedules them anew.
    static void RefreshNotificationSchedule();
    static void SetAttributionService(std::unique_ptr<AttributionService> service);
    static void Reset();

private:
    static AttributionService& Attribution();

    static inline std::unique_ptr<AttributionService> attribution;
    static inline const AttributionService::Values empty_dict;
};

} // namespace game
