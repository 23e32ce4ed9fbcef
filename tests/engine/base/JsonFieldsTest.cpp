#include "engine/base/JsonFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::JsonFields;
using engine::Log;
using engine::LogLevel;

struct Media {
    std::string file;
    int width = 0;
};

struct Game {
    std::string gameId = "none";
    bool active = true;
    int order = -1;
    float weight = 1.0f;
    std::vector<std::string> tags;
    Media media;
    std::vector<Media> clips;
};

void ReadMedia(const JsonFields& fields, Media& media)
{
    fields.Read("file", media.file);
    fields.Read("width", media.width);
}

void ReadGame(const JsonFields& fields, Game& game)
{
    fields.Read("gameId", game.gameId);
    fields.Read("active", game.active);
    fields.Read("order", game.order);
    fields.Read("weight", game.weight);
    fields.Read("tags", game.tags);
    fields.ReadRecord("media", game.media, ReadMedia);
    fields.ReadRecords("clips", game.clips, ReadMedia);
}

std::optional<Game> Parse(const std::string& text)
{
    return JsonFields::Parse<Game>(text, "feed.json", "game", ReadGame);
}

TEST(JsonFieldsTest, FieldsAreReadByNameAndMissingOnesKeepTheirDefaults)
{
    Log::Capture log;
    const auto game = Parse(R"({"gameId": "g1", "order": 3, "weight": 2, "tags": ["a", "b"], "extra": null,
        "media": {"file": "icon.png", "width": 64}, "clips": [{"file": "a.webm"}, {"width": 8}]})");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->gameId, "g1");
    EXPECT_TRUE(game->active);
    EXPECT_EQ(game->order, 3);
    EXPECT_FLOAT_EQ(game->weight, 2.0f);
    EXPECT_EQ(game->tags, (std::vector<std::string> {"a", "b"}));
    EXPECT_EQ(game->media.file, "icon.png");
    EXPECT_EQ(game->media.width, 64);
    ASSERT_EQ(game->clips.size(), 2u);
    EXPECT_EQ(game->clips[0].file, "a.webm");
    EXPECT_EQ(game->clips[1].width, 8);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

struct WrongTypeCase {
    const char* text;
    const char* warning;
};

class JsonFieldsWrongTypeTest : public ::testing::TestWithParam<WrongTypeCase> {};

TEST_P(JsonFieldsWrongTypeTest, AFieldOfTheWrongTypeKeepsItsDefaultWithAWarningNamingIt)
{
    Log::Capture log;
    const auto game = Parse(GetParam().text);
    ASSERT_TRUE(game);
    const Game defaults;
    EXPECT_EQ(game->gameId, defaults.gameId);
    EXPECT_EQ(game->active, defaults.active);
    EXPECT_EQ(game->order, defaults.order);
    EXPECT_EQ(game->tags, defaults.tags);
    EXPECT_EQ(game->media.file, "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, GetParam().warning)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Fields, JsonFieldsWrongTypeTest,
    ::testing::Values(WrongTypeCase {R"({"gameId": 7})", "feed.json: game.gameId is not a string"},
        WrongTypeCase {R"({"active": "yes"})", "feed.json: game.active is not true or false"},
        WrongTypeCase {R"({"order": 2.5})", "feed.json: game.order is not a whole number"},
        WrongTypeCase {R"({"order": 99999999999})", "feed.json: game.order is not a whole number"},
        WrongTypeCase {R"({"tags": ["a", 1]})", "feed.json: game.tags is not a list"},
        WrongTypeCase {R"({"media": "icon.png"})", "feed.json: game.media is not an object"},
        WrongTypeCase {R"({"media": {"file": false}})", "feed.json: game.media.file is not a string"},
        WrongTypeCase {R"({"clips": [3]})", "feed.json: game.clips[0] is not an object"}));

TEST(JsonFieldsTest, TextThatIsNoObjectGivesNoRecordAndAnError)
{
    for (const std::string& text : std::vector<std::string> {"", "{\"gameId\": ", "[1, 2]", "\"game\"", std::string(100000, '[')}) {
        Log::Capture log;
        EXPECT_FALSE(Parse(text)) << text.substr(0, 20);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "feed.json")) << text.substr(0, 20);
    }
}

} // namespace
