/*
 * Runs the cross-promotion library against a local server of fixture files and checks what it
 * downloads, caches, tries again and refuses. Worker threads are switched off, so an answer is
 * there on the frame of its request and the tests count frames instead of waiting. A test first
 * writes a feed into the cache folder or scripts the server's answers, then calls Start, then
 * steps frames. It then compares the library's games, the cached files, the requests the server
 * saw and the captured log.
 */
#include "services/crosspromo/TolvoCrossPromo.h"

#include "FixtureServer.h"
#include "TestRuntime.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlatformStore.h"
#include "engine/platform/Worker.h"
#include "engine/scene/SceneObject.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace TXP;
using engine::LogLevel;
using nlohmann::json;

namespace {

const std::filesystem::path Fixtures = std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "crosspromo";
constexpr const char* GameFeed = "/server/xpromo/globetrail/globetrail.json";
// 30 * 60 = 1800 steps, which are thirty seconds when a step is a sixtieth of a second.
constexpr int FramesPerRetry = 30 * 60;

std::string Read(const std::filesystem::path& path)
{
    return engine::FileSystem::ReadAllText(path).value_or("");
}

// The library against the local server serving the fixtures (the publisher's folder under "server/", the
// hostile answers beside it). Requests run in place
// (no worker threads), so each one has its answer on the frame it was made.
class CrossPromoOnline : public TestRuntime {
protected:
    CrossPromoOnline() : server(Fixtures.string())
    {
        engine::Worker::RefuseThreads(true);
        TolvoCrossPromo::Reset();
        std::filesystem::create_directories(dataFolder / "crosspromo");
    }
    ~CrossPromoOnline() override
    {
        TolvoCrossPromo::Reset();
        engine::Worker::Reset();
    }

    TolvoCrossPromo& Start()
    {
        // The address has to be set before AddComponent, because that call already sets the games
        // up from the cache: the first test reads promoGames without taking a step.
        TolvoCrossPromo::serverUrl = server.Url("/server/xpromo/");
        return engine::SceneObject::Create("TolvoCrossPromo").AddComponent<TolvoCrossPromo>();
    }

    void CacheFeed(const std::string& text) const
    {
        // Whatever text is given, it is stored under this game's own feed name, so the library
        // takes it for the last download.
        engine::FileSystem::WriteAllText(dataFolder / "crosspromo/globetrail.json", text);
    }

    // Counts since the last server.Clear(): the retry test clears between its cases and expects
    // the count to begin again at one.
    size_t Requests(const std::string& path) { return server.RequestsTo(path).size(); }

    // One string per game in the order held, such as "Paper Kites-" for a game without a usable
    // clip, so a single comparison checks number, order and clips.
    static std::vector<std::string> Names(const TolvoCrossPromo& promo)
    {
        std::vector<std::string> names;
        for (const auto& game : promo.promoGames)
            names.push_back(game.gameData.appName + (game.clipAvailable ? "+" : "-"));
        return names;
    }

    // Declared before the server, so it captures from before the server is built until after it is
    // gone.
    engine::Log::Capture log;
    tests::FixtureServer server;
};

TEST_F(CrossPromoOnline, TheCachedFeedThenTheDownloadedOneEachFileFetchedOnce)
{
    // A different feed from the one the server gives, so the two set-ups can be told apart: Moss
    // Garden is first here and third after the download.
    CacheFeed(Read(Fixtures / "server/xpromo/test/test.json"));
    const TolvoCrossPromo& promo = Start();
    // Set up from the cache at once: the publisher's last three games.
    EXPECT_EQ(promo.promoGames[0].gameData.appName, "Moss Garden");
    Step(3);
    EXPECT_EQ(Names(promo), (std::vector<std::string> {"Harbour Lights+", "Paper Kites+", "Moss Garden+"}));
    EXPECT_EQ(Read(dataFolder / "crosspromo/globetrail.json"), Read(Fixtures / "server/xpromo/globetrail/globetrail.json"));
    for (const auto& game : promo.promoGames) {
        EXPECT_TRUE(game.bannerImageAvailable && game.iconImageAvailable && game.previewImageAvailable)
            << game.gameData.appName;
    }
    // Moss Garden is in both set-ups; its clip is still fetched once.
    EXPECT_EQ(Requests("/server/xpromo/mossgarden/video/mossgarden_clip.webm"), 1u);
    EXPECT_EQ(Requests("/server/xpromo/harbourlights/image/harbourlights_icon.png"), 1u);
    EXPECT_EQ(Requests("/server/xpromo/global.json"), 1u);
    ASSERT_TRUE(promo.globalPromoGame);
    EXPECT_TRUE(promo.globalPromoGame->largeImageAvailable);
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "crosspromo/global.json"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Nothing left under a temporary name.
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder / "crosspromo"))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(CrossPromoOnline, AFailingFeedIsTriedThreeTimesThirtyRealSecondsApart)
{
    // The library stops at three tries. After 2 failures the third try gets the feed and its three
    // games; with 5 scripted failures it gives up at the third and has none.
    const struct {
        int failures;
        size_t tries;
        size_t games;
    } cases[] = {{2, 3, 3}, {5, 3, 0}};
    for (const auto& c : cases) {
        // The first case ends with a downloaded feed in the cache. Left there, it would give the
        // second case games where none are expected.
        std::filesystem::remove(dataFolder / "crosspromo/globetrail.json");
        server.Clear();
        server.Script(GameFeed, json::array({json::object({{"status", 500}, {"times", c.failures}}),
                                    json::object({{"file", "server/xpromo/globetrail/globetrail.json"}})}));
        engine::Time::timeScale = 0; // real time: an advert holding the game holds no retry
        TolvoCrossPromo& promo = Start();
        Step();
        EXPECT_EQ(Requests(GameFeed), 1u);
        // 1 + 1790 frames are still short of the 1800, so no second request yet; the next 20 make
        // 1811 and pass it. The 7200 after that leave room for more tries than the third, so the
        // count also shows that they end.
        Step(FramesPerRetry - 10);
        EXPECT_EQ(Requests(GameFeed), 1u);
        Step(20);
        EXPECT_EQ(Requests(GameFeed), 2u);
        Step(FramesPerRetry * 4);
        EXPECT_EQ(Requests(GameFeed), c.tries);
        EXPECT_EQ(promo.promoGames.size(), c.games);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "TXP: Json download error: "));
        engine::SceneObject::Destroy(promo.Object());
        Step();
        // The time scale is shared by everything that runs in the process, so it goes back to
        // normal for what follows.
        engine::Time::timeScale = 1;
    }
}

// Whatever comes back, a good cache and the games it gave stay.
TEST_F(CrossPromoOnline, ABadDownloadKeepsTheCacheAndTheGames)
{
    // These games are not the first three of the server's feed, so finding them afterwards shows
    // that they came from the cache.
    const std::string good = Read(Fixtures / "server/xpromo/test/test.json");
    // The first two answers arrive and fail when they are read; the last two fail as downloads,
    // hence the other message. 50 << 20 is 52,428,800 bytes.
    const struct {
        const char* what;
        json answer;
        const char* error;
    } cases[] = {
        {"bad JSON", json::object({{"file", "hostile/bad.json"}}), "TXP: globetrail.json: not JSON"},
        {"wrong types", json::object({{"body", R"({"promoGameData": 7})"}}), "TXP: globetrail.json: promoGameData is no list of games"},
        {"50 MiB", json::object({{"size", 50 << 20}}), "TXP: Json download error: "},
        {"redirect to http", json::object({{"redirect", "http://example.com/xpromo/globetrail/globetrail.json"}}),
            "TXP: Json download error: "},
    };
    for (const auto& c : cases) {
        server.Clear();
        server.Script(GameFeed, json::array({c.answer}));
        CacheFeed(good);
        // The last two cases expect the same message, so a line left from one would satisfy the
        // next.
        log.Clear();
        TolvoCrossPromo& promo = Start();
        Step(2);
        EXPECT_EQ(Names(promo), (std::vector<std::string> {"Moss Garden+", "Tin Robots+", "Night Owl Post+"})) << c.what;
        EXPECT_EQ(Read(dataFolder / "crosspromo/globetrail.json"), good) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.what;
        engine::SceneObject::Destroy(promo.Object());
        Step();
    }
}

TEST_F(CrossPromoOnline, MediaThatIsMissingOrDoesNotDecodeIsNeverOffered)
{
    server.Script("/server/xpromo/harbourlights/video/harbourlights_clip.webm",
        json::array({json::object({{"file", "hostile/matroska_clip.webm"}})}));
    server.Script("/server/xpromo/paperkites/video/paperkites_clip.webm", json::array({json::object({{"status", 404}})}));
    server.Script("/server/xpromo/mossgarden/image/mossgarden_icon.png", json::array({json::object({{"file", "hostile/text_clip.webm"}})}));
    TolvoCrossPromo& promo = Start();
    // 5400 frames hold all three tries, which fall about 1800 frames apart.
    Step(FramesPerRetry * 3);
    EXPECT_EQ(Names(promo), (std::vector<std::string> {"Harbour Lights-", "Paper Kites-", "Moss Garden+"}));
    // A missing icon does not take the game out of the offer; the clip alone decides that.
    EXPECT_FALSE(promo.promoGames[2].iconImageAvailable);
    // A 404 is a failed download and is tried again. A file that arrives but does not decode is
    // fetched once and, as checked below, not kept in the cache.
    EXPECT_EQ(Requests("/server/xpromo/paperkites/video/paperkites_clip.webm"), 3u);
    EXPECT_EQ(Requests("/server/xpromo/harbourlights/video/harbourlights_clip.webm"), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TXP: video harbourlights_clip.webm does not decode (not a WebM file)"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TXP: iconImage mossgarden_icon.png does not decode"));
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "crosspromo/harbourlights_clip.webm"));
    EXPECT_EQ(promo.GetPromoGames(3).size(), 1u);
}

TEST_F(CrossPromoOnline, TheGlobalPromotionShownBeforeIsNotFetchedAgain)
{
    // Stored before Start, since the promotion is matched against this name when it is set up,
    // ahead of any request for its image.
    engine::PlatformStore::SetString(TolvoCrossPromo::LastShownGlobalPromoKey, "Star Ferry");
    const TolvoCrossPromo& promo = Start();
    Step(2);
    ASSERT_TRUE(promo.globalPromoGame);
    EXPECT_TRUE(promo.globalPromoGame->shownToPlayer);
    EXPECT_EQ(Requests("/server/xpromo/starferry/image/starferry_large.png"), 0u);
}

} // namespace
