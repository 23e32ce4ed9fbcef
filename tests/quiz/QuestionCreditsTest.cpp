#include "quiz/QuestionCredits.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>

using game::QuestionCredits;
using engine::LogLevel;

namespace {

TEST(QuestionCredits, ReadsEveryRowUntilTodo)
{
    engine::Log::Capture log;
    QuestionCredits credits;
    credits.Read("paris.jpg,Photo of Paris\n"
                 "lonely\n"
                 ",No file\n"
                 "paris.jpg,Same cell again\n"
                 "paris,Too similar\n"
                 "blank.jpg,\n"
                 "rome.jpg.jpg,Rome\n"
                 "TODO,\n"
                 "after.jpg,Never read\n");

    // A cell that is itself a key is skipped silently; one that becomes a known key once ".jpg" is
    // dropped is an error.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Credit on file named 'paris.jpg' is too similar or identical to another entry"));

    struct Case {
        const char* file;
        const char* credit;
    };
    const Case cases[] = {
        {"paris.jpg", "Photo of Paris"},
        {"paris", "Photo of Paris"},
        // No exact key: the first key the name contains.
        {"paris_old.jpg", "Photo of Paris"},
        {"rome", "Rome"},
        // An exact but empty credit falls through to the containment search, which finds it again.
        {"blank.jpg", ""},
        {"after", ""},
        {"lonely", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(credits.Lookup(c.file), c.credit) << c.file;
}

TEST(QuestionCredits, ContainmentFollowsReadingOrder)
{
    QuestionCredits credits;
    credits.Read("tower,First\nbig_tower,Second\n");
    EXPECT_EQ(credits.Lookup("big_tower_night.jpg"), "First");
    EXPECT_EQ(credits.Lookup("big_tower"), "Second");
}

TEST(QuestionCredits, FileNamedOnlyJpgIsSkipped)
{
    QuestionCredits credits;
    credits.Read(".jpg,Credit for nothing\n");
    // Its key would be empty, which every name contains.
    EXPECT_EQ(credits.Lookup("anything"), "");
    EXPECT_TRUE(credits.Empty());
}

} // namespace
