#pragma once

#include "engine/base/DateTime.h"

#include <array>
#include <string>

namespace game {

// What the game needs of the device's local notifications: cancel all of the app's pending ones, and
// schedule one at a local time. The game reads nothing back.
class NotificationService {
public:
    struct Notification {
        std::string title;
        std::string text;
        // Local wall-clock time, so a reminder at 12:00 stays at 12:00 across a daylight-saving change.
        engine::DateTime time;
        std::array<float, 4> tint {1, 1, 1, 1};
    };

    virtual ~NotificationService() = default;

    virtual void CancelAll() = 0;
    virtual void Schedule(const Notification& notification) = 0;
};

} // namespace game
