#pragma once

namespace game {

// The device's local reminders: supported everywhere, and nothing to register for on a desktop.
class LocalNotifications {
public:
    LocalNotifications() = delete;
    static bool AreNotificationsSupported() { return true; }
    static void RegisterForNotifications() {}
};

} // namespace game
