#include "services/PublisherServices.h"

#include "services/AdController.h"
#include "services/LocalNotifications.h"
#include "services/SocialNetworkController.h"
#include "services/Tolvo.h"

namespace game {

void PublisherServices::AdjustInit() { Tolvo::Adjust_Init(); }

void PublisherServices::AdjustTrackEvent(std::string_view code) { Tolvo::Adjust_TrackEvent(code); }

void PublisherServices::AdLog(std::string_view message) { AdController::Log(message); }

bool PublisherServices::IsFullscreenMoreGamesOpen() { return Tolvo::IsFullscreenMoreGamesOpen(); }

void PublisherServices::ShowCrossPromoDrawer(bool show) { Tolvo::ShowCrossPromoDrawer(show); }

void PublisherServices::ShowCrossPromoMoreGames() { Tolvo::ShowCrossPromoMoreGames(); }

void PublisherServices::RefreshNotifications()
{
    if (LocalNotifications::AreNotificationsSupported())
        LocalNotifications::RegisterForNotifications();
    Tolvo::RefreshNotificationSchedule();
}

void PublisherServices::RefreshNotificationSchedule() { Tolvo::RefreshNotificationSchedule(); }

void PublisherServices::LogTutorialComplete() { Tolvo::LogEvent_TutorialComplete(); }

void PublisherServices::SocialLogIn() { SocialNetworkController::LogInButton(); }

void PublisherServices::SetPersonalizedAds(bool consent) { AdController::SetPersonalizedAds(consent); }

} // namespace game
