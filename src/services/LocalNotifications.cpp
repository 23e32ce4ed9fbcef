#include "services/LocalNotifications.h"

#include "services/LocalNotificationService.h"

#include <string>

namespace game {

void LocalNotifications::ClearNotificationSchedule() { Service().CancelAll(); }

void LocalNotifications::IssueNotification(std::string_view text, engine::DateTime time)
{
    Service().Schedule({std::string(Title), std::string(text), time, Tint});
}

void LocalNotifications::SetService(std::unique_ptr<NotificationService> replacement) { service = std::move(replacement); }

void LocalNotifications::Reset() { service.reset(); }

NotificationService& LocalNotifications::Service()
{
    if (!service)
        service = std::make_unique<LocalNotificationService>();
    return *service;
}

} // namespace game
