#pragma once

#include "services/NotificationService.h"

#include <string_view>
#include <vector>

namespace game {

// The desktop's stand-in: nothing is shown; the pending schedule is kept in "reminders.json" in the
// data folder, written whole and atomically at every change, so it reads as the device would hold it.
class LocalNotificationService final : public NotificationService {
public:
    static constexpr std::string_view FileName = "reminders.json";

    LocalNotificationService();

    void CancelAll() override;
    void Schedule(const Notification& notification) override;

    const std::vector<Notification>& Pending() const { return pending; }

private:
    void Save() const;

    std::vector<Notification> pending;
};

} // namespace game
