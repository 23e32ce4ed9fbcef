#pragma once

#include "services/NotificationService.h"

#include "engine/base/DateTime.h"

#include <array>
#include <memory>
#include <string_view>

namespace game {

// The device's local notifications, as the game calls them: supported and enabled everywhere, nothing
// to register for, cancel all, and one notification at a local time.
class LocalNotifications {
public:
    static constexpr std::string_view Title = "Globetrail";
    static constexpr std::array<float, 4> Tint {1.0f, 0.3f, 0.15f, 1.0f};

    LocalNotifications() = delete;
    static bool AreNotificationsSupported() { return true; }
    static bool AreNotificationsEnabled() { return true; }
    static void RegisterForNotifications() {}
    static void ClearNotificationSchedule();
    static void IssueNotification(std::string_view text, engine::DateTime time);

    // Replaces the local stand-in, which is made on first use otherwise.
    static void SetService(std::unique_ptr<NotificationService> service);
    static void Reset();

private:
    static NotificationService& Service();
    static inline std::unique_ptr<NotificationService> service;
};

} // namespace game
