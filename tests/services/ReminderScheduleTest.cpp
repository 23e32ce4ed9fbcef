/*
 * Checks how many reminders are scheduled, with which text and for which times. Each test sets the
 * progress in AppState, and some the wall clock, calls Tolvo::RefreshNotificationSchedule and
 * reads back the file that the notification service wrote, so the whole path down to the stored
 * schedule is covered. The session count decides how many reminders there are, and the stage and
 * the unlocked regions decide the text or that there is none. Static state is reset around each
 * test.
 */
#include "services/LocalNotificationService.h"
#include "services/LocalNotifications.h"
#include "services/Tolvo.h"

#include "core/AppState.h"

#include "TestRuntime.h"

#include "engine/base/WallClock.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Localization.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

using namespace game;

namespace {

class ReminderScheduleTest : public TestRuntime {
protected:
    ReminderScheduleTest()
    {
        ResetServices();
        // Each key has a different text, so the text found in a reminder tells which key was
        // chosen.
        engine::Localization::Load({{"key", "en"}, {"notify_tut1", "Your first trip is waiting"},
            {"notify_tut2", "Finish the tour"}, {"notify_reg0", "Unlock a region"}, {"notify_reg1", "One region"},
            {"notify_reg2", "Two regions"}, {"notify_default", "The world is waiting"}});
    }
    ~ReminderScheduleTest() override { ResetServices(); }

    static void ResetServices()
    {
        Tolvo::Reset();
        LocalNotifications::Reset();
        AppState::Reset();
    }

    // A value left out is not written at all, which tests how a missing entry is treated, as
    // opposed to a stored 0.
    static void Progress(int sessions, std::optional<int> stage, std::optional<int> regions)
    {
        AppState::SetInt(AppState::Keys::sessions, sessions);
        if (stage)
            AppState::SetInt(AppState::Keys::gameStage, *stage);
        if (regions)
            AppState::SetInt(AppState::Keys::regionsUnlocked, *regions);
    }

    // The pending schedule as the file holds it: the time and the text of each.
    static std::vector<std::pair<std::string, std::string>> Pending()
    {
        const auto text = engine::FileSystem::ReadAllText(engine::FileSystem::DataPath(LocalNotificationService::FileName));
        std::vector<std::pair<std::string, std::string>> pending;
        // No file and an empty list look the same to the caller; a test that cares about the
        // difference checks for the file itself.
        if (!text)
            return pending;
        const nlohmann::json document = nlohmann::json::parse(*text);
        for (const nlohmann::json& each : document["notifications"]) {
            EXPECT_EQ(each["title"], "Globetrail");
            // Compared with a tolerance because 0.3 has no exact binary form, and a float rounds
            // it differently from a double.
            EXPECT_NEAR(each["tint"][1].get<double>(), 0.3, 1e-6);
            pending.emplace_back(each["time"], each["text"]);
        }
        return pending;
    }

    static std::vector<std::string> Times()
    {
        std::vector<std::string> times;
        for (const auto& [time, text] : Pending())
            times.push_back(time);
        return times;
    }
};

// With a count of 0 there is no reminder to compare, so the text of such a row is not used.
struct ScheduleCase {
    int sessions;
    std::optional<int> stage;
    std::optional<int> regions;
    size_t count;
    const char* text;
};

class ReminderScheduleTableTest : public ReminderScheduleTest, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(ReminderScheduleTableTest, TheSessionAndProgressChooseHowManyAndWhichText)
{
    const ScheduleCase& c = GetParam();
    Progress(c.sessions, c.stage, c.regions);
    Tolvo::RefreshNotificationSchedule();
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), c.count);
    for (const auto& [time, text] : pending)
        EXPECT_EQ(text, c.text);
    // The first line of the queue holds the count as it was stored, so even the row with -3 logs
    // it unchanged.
    EXPECT_EQ(Tolvo::LogQueue().front(), "sessions = " + std::to_string(c.sessions));
}

// Sessions up to 1 give 6 reminders, 2 and 3 give 5, 4 and 5 give 4, and from 6 on there are none.
// Stages 0 and 1 or no stage give the first text and stage 2 the second. At stage 3 the regions
// choose: none or 0, 1 and 2 have their own texts, 7 gets the default, and 25 ends the reminders
// even in session 1.
INSTANTIATE_TEST_SUITE_P(Progress, ReminderScheduleTableTest,
    ::testing::Values(ScheduleCase {0, std::nullopt, std::nullopt, 6, "Your first trip is waiting"},
        ScheduleCase {1, 0, std::nullopt, 6, "Your first trip is waiting"},
        ScheduleCase {2, 1, 0, 5, "Your first trip is waiting"}, ScheduleCase {3, 2, 0, 5, "Finish the tour"},
        ScheduleCase {4, 3, std::nullopt, 4, "Unlock a region"}, ScheduleCase {5, 3, 1, 4, "One region"},
        ScheduleCase {1, 3, 2, 6, "Two regions"}, ScheduleCase {1, 3, 7, 6, "The world is waiting"},
        ScheduleCase {1, 3, 25, 0, ""}, ScheduleCase {6, 0, 0, 0, ""}, ScheduleCase {9, 2, 0, 0, ""},
        ScheduleCase {-3, 0, 0, 6, "Your first trip is waiting"}));

TEST_F(ReminderScheduleTest, RemindersFallAtNoonOnCalendarDaysFromToday)
{
    // 23:00 on the evening before the spring's change to summer time: the first reminder is 13 hours away.
    engine::WallClock::SetFixed(engine::DateTime::FromParts(2026, 3, 28, 23, 0, 0), 60);
    Progress(1, 0, 0);
    Tolvo::RefreshNotificationSchedule();
    // Counted from 28 March these are 1, 3, 7, 14, 30 and 60 days ahead. The days are calendar
    // days, so noon tomorrow counts as day 1 even though it is less than 24 hours away.
    EXPECT_EQ(Times(), (std::vector<std::string> {"2026-03-29 12:00:00", "2026-03-31 12:00:00", "2026-04-04 12:00:00",
                           "2026-04-11 12:00:00", "2026-04-27 12:00:00", "2026-05-27 12:00:00"}));

    engine::WallClock::SetFixed(engine::DateTime::FromParts(2026, 10, 20, 8, 0, 0), 120);
    Progress(5, 0, 0);
    Tolvo::RefreshNotificationSchedule();
    // The fifth session has lost the two nearest reminders: from 20 October only 7, 14, 30 and 60
    // days ahead are left.
    EXPECT_EQ(Times(), (std::vector<std::string> {"2026-10-27 12:00:00", "2026-11-03 12:00:00", "2026-11-19 12:00:00",
                           "2026-12-19 12:00:00"}));
}

TEST_F(ReminderScheduleTest, EachRefreshReplacesTheScheduleWholeAndALaterSessionEmptiesIt)
{
    Progress(1, 0, 0);
    Tolvo::RefreshNotificationSchedule();
    engine::WallClock::Advance(3600);
    Tolvo::RefreshNotificationSchedule();
    // Two refreshes an hour apart leave 6 reminders, not 12.
    EXPECT_EQ(Pending().size(), 6u);

    // A new run reads the pending schedule back before it changes it.
    LocalNotifications::Reset();
    LocalNotifications::IssueNotification("test", engine::WallClock::Now().AddSeconds(60));
    // Six read back from the file and the new one make 7; without the reading back only the new
    // one would be left.
    EXPECT_EQ(Pending().size(), 7u);

    Progress(6, 0, 0);
    Tolvo::RefreshNotificationSchedule();
    EXPECT_TRUE(Pending().empty());
    // An emptied schedule is still written out: the file stays, with no reminders in it.
    EXPECT_TRUE(engine::FileSystem::Exists(engine::FileSystem::DataPath(LocalNotificationService::FileName)));
}

TEST_F(ReminderScheduleTest, ADamagedScheduleFileIsReplacedAtTheNextRefresh)
{
    // The text is valid JSON, but its entries are not usable reminders: one has a number as its
    // title and a word as its time, the other is a bare number.
    ASSERT_TRUE(engine::FileSystem::WriteAllText(engine::FileSystem::DataPath(LocalNotificationService::FileName),
        R"({"notifications": [{"title": 3, "time": "tomorrow"}, 7]})"));
    engine::Log::Capture log;
    Progress(3, 2, 0);
    Tolvo::RefreshNotificationSchedule();
    // The usual 5 reminders of session 3 are there, and none of the damaged entries is carried
    // over. The warning names the file.
    EXPECT_EQ(Pending().size(), 5u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "reminders.json"));
}

TEST_F(ReminderScheduleTest, TheDiagnosticQueueKeepsTheNewestThirty)
{
    for (int i = 1; i <= 31; ++i)
        Tolvo::Log(std::to_string(i));
    // The first of the 31 entries has been dropped, so the queue runs from 2 to 31.
    ASSERT_EQ(Tolvo::LogQueue().size(), 30u);
    EXPECT_EQ(Tolvo::LogQueue().front(), "2");
    EXPECT_EQ(Tolvo::LogQueue().back(), "31");
}

} // namespace
