#include "services/LocalNotificationService.h"

#include "engine/base/JsonFields.h"
#include "engine/platform/FileSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace game {

namespace {

struct Stored {
    std::string title;
    std::string text;
    std::string time;
    std::vector<float> tint;
};

struct StoredSchedule {
    std::vector<Stored> notifications;
};

// "yyyy-MM-dd HH:mm:ss" back to a time; false for anything else.
bool ParseTime(const std::string& text, engine::DateTime& time)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &tail) != 6)
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 || year < 1)
        return false;
    time = engine::DateTime::FromParts(year, month, day, hour, minute, second);
    return true;
}

} // namespace

LocalNotificationService::LocalNotificationService()
{
    const auto text = engine::FileSystem::ReadAllText(engine::FileSystem::DataPath(FileName));
    if (!text)
        return;
    const auto schedule = engine::JsonFields::Parse<StoredSchedule>(*text, std::string(FileName), "schedule",
        [](const engine::JsonFields& fields, StoredSchedule& read) {
            fields.ReadRecords("notifications", read.notifications, [](const engine::JsonFields& item, Stored& stored) {
                item.Read("title", stored.title);
                item.Read("text", stored.text);
                item.Read("time", stored.time);
                item.Read("tint", stored.tint);
            });
        });
    if (!schedule)
        return;
    for (const Stored& stored : schedule->notifications) {
        Notification notification {stored.title, stored.text, {}, {1, 1, 1, 1}};
        if (!ParseTime(stored.time, notification.time))
            continue;
        if (stored.tint.size() == 4)
            std::copy(stored.tint.begin(), stored.tint.end(), notification.tint.begin());
        pending.push_back(std::move(notification));
    }
}

void LocalNotificationService::CancelAll()
{
    pending.clear();
    Save();
}

void LocalNotificationService::Schedule(const Notification& notification)
{
    pending.push_back(notification);
    Save();
}

void LocalNotificationService::Save() const
{
    nlohmann::json list = nlohmann::json::array();
    for (const Notification& notification : pending) {
        list.push_back({{"title", notification.title}, {"text", notification.text},
            {"time", notification.time.ToString()}, {"tint", notification.tint}});
    }
    const nlohmann::json document {{"notifications", list}};
    engine::FileSystem::WriteAllText(engine::FileSystem::DataPath(FileName),
        document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

} // namespace game
