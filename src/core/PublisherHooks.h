#pragma once

#include <string_view>

namespace game {

// What the core asks of the outside services: install attribution, the ad log, cross-promotion,
// notifications, social login and the advert consent.
class PublisherHooks {
public:
    static constexpr const char* Name = "PublisherHooks";
    virtual ~PublisherHooks() = default;

    // Starts install attribution; the first run of an installation sends "app_install".
    virtual void AdjustInit() = 0;
    // Sends the named event, without parameters, to install attribution.
    virtual void AdjustTrackEvent(std::string_view code) = 0;
    // Appends a line to the ad log.
    virtual void AdLog(std::string_view message) = 0;
    // The publisher's full-screen more-games list is showing; pages ignore taps meanwhile.
    virtual bool IsFullscreenMoreGamesOpen() = 0;
    virtual void ShowCrossPromoDrawer(bool show) = 0;
    virtual void ShowCrossPromoMoreGames() = 0;
    // Registers for local notifications where supported and schedules the reminders anew.
    virtual void RefreshNotifications() = 0;
    // Schedules the reminders anew, without registering.
    virtual void RefreshNotificationSchedule() = 0;
    // The first part of the tutorial is done: attribution, analytics and the social network hear of it.
    virtual void LogTutorialComplete() = 0;
    virtual void SocialLogIn() = 0;
    virtual void SetPersonalizedAds(bool consent) = 0;
};

} // namespace game
