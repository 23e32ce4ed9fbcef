/*
 * Tests what the library does without a server or screens: it builds and checks addresses and file
 * names, reads feeds from JSON, and sets up and chooses games from what is on disk. The first
 * tests call plain functions with text. The later ones share a fixture that puts a feed and some
 * clips into the cache folder and then starts the library with an address nothing answers, so
 * usable media can only come from the cache. Log lines are counted as part of the expected
 * behaviour, so it matters whether a capture begins before or after Start.
 */
#include "services/crosspromo/PromoAddresses.h"
#include "services/crosspromo/PromoFeed.h"
#include "services/crosspromo/TolvoCrossPromo.h"

#include "TestRuntime.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/LinkOpener.h"
#include "engine/scene/SceneObject.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace TXP;
using engine::LogLevel;

namespace {

const std::filesystem::path Fixtures = std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "crosspromo";
const std::filesystem::path Server = Fixtures / "server/xpromo";
constexpr std::string_view Base = "https://promo.example.com/xpromo/";
// Nothing listens there: a download the library starts fails at once, without leaving this machine.
constexpr std::string_view Offline = "http://127.0.0.1:9/xpromo/";

std::string Read(const std::filesystem::path& path)
{
    return engine::FileSystem::ReadAllText(path).value_or("");
}

TEST(CrossPromoAddresses, FollowTheServerLayoutWithEverySegmentEncoded)
{
    // Normalise lowers the case and drops spaces, inside the name as well as around it: " Other
    // Game " becomes "othergame". A base without its final slash gives the same kind of address as
    // one with it. A slash or question mark in a folder name is encoded, so "a/../b?c" stays one
    // segment of the path and cannot climb out of the folder or begin a query.
    const struct {
        std::string got;
        std::string expected;
    } cases[] = {
        {PromoAddresses::Normalise("My Game"), "mygame"},
        {PromoAddresses::Normalise(" Other  Game "), "othergame"},
        {PromoAddresses::GameFeed(Base, "mygame"), "https://promo.example.com/xpromo/mygame/mygame.json"},
        {PromoAddresses::GameFeed("https://promo.example.com/xpromo", "test"),
            "https://promo.example.com/xpromo/test/test.json"},
        {PromoAddresses::GlobalFeed(Base, false), "https://promo.example.com/xpromo/global.json"},
        {PromoAddresses::GlobalFeed(Base, true), "https://promo.example.com/xpromo/testglobal.json"},
        {PromoAddresses::Video(Base, "Other Game", "clip.webm"), "https://promo.example.com/xpromo/othergame/video/clip.webm"},
        {PromoAddresses::Image(Base, "Other Game", "icon.png"), "https://promo.example.com/xpromo/othergame/image/icon.png"},
        {PromoAddresses::Image(Base, "a/../b?c", "x y#1.png"),
            "https://promo.example.com/xpromo/a%2F..%2Fb%3Fc/image/x%20y%231.png"},
        {PromoAddresses::Video(Base, "\xC3\x9C" "ber Spiel", "v.webm"),
            "https://promo.example.com/xpromo/%C3%9Cberspiel/video/v.webm"},
    };
    // In the last case the two bytes of the U-umlaut keep their case and are encoded one by one,
    // while the ASCII letters are lowered. Its literal is split in two because "be" would
    // otherwise be read as more hex digits of the escape.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(CrossPromoAddresses, AcceptOnlySafeServersNamesAndLinks)
{
    // Plain http passes only with the local host here, and the case of the scheme does not matter.
    for (const char* url : {"https://promo.example.com/xpromo/", "http://127.0.0.1:8080/xpromo/", "HTTPS://a.b/c/xpromo/"})
        EXPECT_TRUE(PromoAddresses::IsServerUrl(url)) << url;
    for (const char* url : {"http://promo.example.com/xpromo/", "https://promo.example.com/feeds/", "https:///xpromo/",
             "ftp://127.0.0.1/xpromo/", "http://127.0.0.1.evil.example/xpromo/", "https://a b/xpromo/", ""})
        EXPECT_FALSE(PromoAddresses::IsServerUrl(url)) << url;

    // A media name is a single file name; the accepted ones are made of letters, digits, dots,
    // hyphens and underscores, and do not begin with a dot.
    for (const char* name : {"clip.webm", "Harbour_Lights-2.png", "a.b.c"})
        EXPECT_TRUE(PromoAddresses::IsSafeMediaName(name, "globetrail")) << name;
    // global.json and globetrail.json are well-formed but refused, because the feeds themselves
    // lie in the cache under these names and a media file would overwrite them. The second
    // argument tells which game's feed name is taken.
    for (const char* name : {"../x", "/etc/passwd", ".hidden", "sub/dir.png", "a\\b.png", "", "a b.png", "global.json",
             "globetrail.json", "..", "x\n"})
        EXPECT_FALSE(PromoAddresses::IsSafeMediaName(name, "globetrail")) << name;

    EXPECT_TRUE(PromoAddresses::IsOpenable("https://apps.example.com/android/x"));
    // Store links need https, a host and no spaces.
    for (const char* url : {"javascript:alert(1)", "http://apps.example.com/x", "https://", "https:///x", "file:///etc/passwd",
             "https://a.example.com/ x", ""})
        EXPECT_FALSE(PromoAddresses::IsOpenable(url)) << url;
}

TEST(CrossPromoFeed, ReadsEveryFieldByName)
{
    const auto feed = PromoFeed::ReadGames(Read(Server / "globetrail/globetrail.json"), "globetrail.json");
    ASSERT_TRUE(feed);
    // Reading keeps all five games of the file; the cut to three comes later, when the library
    // sets its games up.
    ASSERT_EQ(feed->promoGameData.size(), 5u);
    const PromoGameData& game = feed->promoGameData[2];
    EXPECT_EQ(game.folderName, "Moss Garden");
    EXPECT_EQ(game.appName, "Moss Garden");
    EXPECT_EQ(game.videoClip, "mossgarden_clip.webm");
    EXPECT_EQ(game.androidBundleId, "com.example.mossgarden");
    EXPECT_EQ(game.androidUrl, "https://apps.example.com/android/mossgarden");

    const auto global = PromoFeed::ReadGlobal(Read(Server / "global.json"), "global.json");
    ASSERT_TRUE(global);
    EXPECT_EQ(global->largeImage, "starferry_large.png");
    EXPECT_FALSE(global->shownToPlayer);
}

TEST(CrossPromoFeed, BadOrMistypedJsonIsLoggedAndKeepsDefaults)
{
    {
        // This capture ends with the block, so its count covers only the three texts that give no
        // feed at all: broken JSON, a list instead of an object, and an empty text.
        engine::Log::Capture log;
        EXPECT_FALSE(PromoFeed::ReadGames(Read(Fixtures / "hostile/bad.json"), "bad.json"));
        EXPECT_FALSE(PromoFeed::ReadGames("[1, 2]", "list.json"));
        EXPECT_FALSE(PromoFeed::ReadGlobal("", "empty.json"));
        EXPECT_EQ(log.Count(LogLevel::Error), 3);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "TXP: bad.json: not JSON"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "TXP: list.json: PromoGameDataCollection is no JSON object"));
    }
    engine::Log::Capture log;
    // A field of the wrong type costs only that field: it keeps its empty default and a warning
    // gives its full path, while the icon's name beside it is still read.
    const auto feed = PromoFeed::ReadGames(Read(Fixtures / "hostile/wrong_types.json"), "wrong_types.json");
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->promoGameData.size(), 1u);
    EXPECT_EQ(feed->promoGameData[0].appName, "");
    EXPECT_EQ(feed->promoGameData[0].videoClip, "");
    EXPECT_EQ(feed->promoGameData[0].iconImage, "harbourlights_icon.png");
    for (const char* field : {"appName", "videoClip", "androidUrl"})
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
            std::string("TXP: wrong_types.json: PromoGameDataCollection.promoGameData[0].") + field + " is not a string"))
            << field;
    // The 3 is dropped with a warning, so game "A" ends up at index 0 of the result. The index in
    // the warning counts entries of the JSON list, where 0 is the dropped one.
    const auto odd = PromoFeed::ReadGames(R"({"promoGameData": [3, {"appName": "A"}]})", "odd.json");
    ASSERT_TRUE(odd);
    ASSERT_EQ(odd->promoGameData.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PromoGameDataCollection.promoGameData[0] is not an object"));
}

// The library over a cache folder alone. It starts with no screens attached, and its default
// address cannot deliver anything.
class CrossPromo : public TestRuntime {
protected:
    CrossPromo()
    {
        TolvoCrossPromo::Reset();
        std::filesystem::create_directories(dataFolder / "crosspromo");
    }
    ~CrossPromo() override { TolvoCrossPromo::Reset(); }

    // The feed as the last run left it in the cache, with the media of the given games.
    void Cache(const std::filesystem::path& feed, const std::vector<std::string>& clipsOf = {})
    {
        // Any feed is stored under this game's own name, which is how a test passes another
        // fixture off as the cached feed. copy_file throws when the target exists, so one call per
        // test.
        std::filesystem::copy_file(feed, dataFolder / "crosspromo/globetrail.json");
        for (const std::string& game : clipsOf)
            std::filesystem::copy_file(Server / game / "video" / (game + "_clip.webm"),
                dataFolder / "crosspromo" / (game + "_clip.webm"));
    }

    TolvoCrossPromo& Start(std::string url = std::string(Offline), bool showLog = false)
    {
        TolvoCrossPromo::serverUrl = std::move(url);
        auto& object = engine::SceneObject::Create("TolvoCrossPromo");
        // Inactive until showLog is set, because the library already writes its first messages
        // while it starts.
        object.SetActive(false);
        TolvoCrossPromo& promo = object.AddComponent<TolvoCrossPromo>();
        promo.showLog = showLog;
        object.SetActive(true);
        return promo;
    }

    static std::vector<std::string> Names(const std::vector<PromoGameData>& games)
    {
        std::vector<std::string> names;
        for (const auto& game : games)
            names.push_back(game.appName);
        return names;
    }
};

TEST_F(CrossPromo, WithoutAnAddressStaysOffAndSaysSoOnce)
{
    Cache(Server / "globetrail/globetrail.json", {"harbourlights"});
    // Captures from before Start, so the single line expected at the end is all that the library
    // says throughout, including the refused calls.
    engine::Log::Capture log;
    TolvoCrossPromo& promo = Start("");
    int requested = 0;
    promo.drawerRequested.Subscribe([&] { ++requested; });
    EXPECT_EQ(TolvoCrossPromo::Instance(), &promo);
    EXPECT_FALSE(promo.IsEnabled());
    // A full feed lies in the cache, but a library that is off does not load it on its own.
    EXPECT_TRUE(promo.promoGames.empty());
    EXPECT_FALSE(promo.ShowDrawer(0.2f));
    EXPECT_FALSE(promo.ShowSingleGame(0.2f, {}, 0));
    // A feed set up by hand finds what is on disk and fetches nothing.
    ASSERT_TRUE(promo.SetupPromoGames(Read(Server / "globetrail/globetrail.json"), "globetrail.json"));
    EXPECT_TRUE(promo.promoGames[0].clipAvailable);
    EXPECT_FALSE(promo.promoGames[1].clipAvailable);
    Step(3);
    // The refused ShowDrawer has not raised its event either.
    EXPECT_EQ(requested, 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Message);
    EXPECT_EQ(log.Lines()[0].text, "TXP: no cross-promotion feed address; the library stays off");
}

TEST_F(CrossPromo, AnAddressThatIsNotHttpsKeepsItOff)
{
    engine::Log::Capture log;
    const TolvoCrossPromo& promo = Start("http://promo.example.com/xpromo/");
    EXPECT_FALSE(promo.IsEnabled());
    // A wrong address is an error, whereas an empty one, in the test before, is only a message.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(CrossPromo, TheCachedFeedGivesThreeGamesAndTheirMediaOnDisk)
{
    Cache(Server / "globetrail/globetrail.json", {"harbourlights", "mossgarden"});
    engine::Log::Capture log;
    // The lines expected below are written only with showLog on.
    TolvoCrossPromo& promo = Start(std::string(Offline), true);
    EXPECT_TRUE(log.Contains(LogLevel::Message, "TXP: Json exists, loading from disk"));
    EXPECT_TRUE(log.Contains(LogLevel::Message, "TXP: video already exists, harbourlights_clip.webm"));
    EXPECT_TRUE(log.Contains(LogLevel::Message, "TXP: Downloading video, paperkites_clip.webm"));
    ASSERT_EQ(promo.promoGames.size(), 3u);
    EXPECT_TRUE(promo.promoGames[0].clipAvailable);
    EXPECT_FALSE(promo.promoGames[1].clipAvailable);
    EXPECT_TRUE(promo.promoGames[2].clipAvailable);
    // Cache copies clips and no pictures, yet the game is still offered below: a clip is enough.
    EXPECT_FALSE(promo.promoGames[0].bannerImageAvailable);
    // Asking for three gives the two that have a clip, without filling up with Paper Kites. Asking
    // for none gives an empty list.
    EXPECT_EQ(Names(promo.GetPromoGames(3)), (std::vector<std::string> {"Harbour Lights", "Moss Garden"}));
    EXPECT_TRUE(promo.GetPromoGames(0).empty());
}

TEST_F(CrossPromo, GameChoiceFollowsTheSeed)
{
    // All three games have their clip, so the choice has more than one to fall on.
    Cache(Server / "globetrail/globetrail.json", {"harbourlights", "paperkites", "mossgarden"});
    TolvoCrossPromo& promo = Start();
    std::vector<std::string> first;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        engine::Random::Seed(seed);
        const auto one = promo.GetPromoGames(1);
        ASSERT_EQ(one.size(), 1u);
        const auto pick = promo.GetPromoGame();
        ASSERT_TRUE(pick);
        first.push_back(one[0].appName + "|" + pick->appName);
        // The picks above have moved the generator on. Seeding it again makes the next call its
        // first draw once more, so it has to give the same game.
        engine::Random::Seed(seed);
        EXPECT_EQ(promo.GetPromoGames(1)[0].appName, one[0].appName);
    }
    // Six seeds reach more than one game: the choice is random, not the first.
    std::sort(first.begin(), first.end());
    EXPECT_GT(std::unique(first.begin(), first.end()) - first.begin(), 1);

    // Without a single clip there is nothing to pick, just as with no games at all.
    promo.promoGames[0].clipAvailable = promo.promoGames[1].clipAvailable = promo.promoGames[2].clipAvailable = false;
    EXPECT_FALSE(promo.GetPromoGame());
    promo.promoGames.clear();
    EXPECT_FALSE(promo.GetPromoGame());
}

// Media live in the cache folder: a name that leaves it is refused, and one of the game's own files there
// is not the game's file.
TEST_F(CrossPromo, HostileMediaNamesAreRefusedAndStayUnavailable)
{
    // A real clip under a plain name, one level above the cache folder. If that name were looked
    // up in the data folder, the game would wrongly count as available.
    std::filesystem::copy_file(Server / "harbourlights/video/harbourlights_clip.webm", dataFolder / "appinfo.txt");
    Cache(Fixtures / "hostile/names.json");
    engine::Log::Capture log;
    TolvoCrossPromo& promo = Start();
    ASSERT_EQ(promo.promoGames.size(), 3u);
    for (const auto& game : promo.promoGames) {
        EXPECT_FALSE(game.clipAvailable) << game.gameData.appName;
        EXPECT_FALSE(game.iconImageAvailable);
    }
    for (const char* name : {"../x", "/etc/passwd"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("TXP: refused the media name \"") + name + "\"")) << name;
    // The number is exact, two refused names with four lines each, so an error for the third game
    // would fail the test.
    EXPECT_EQ(log.Count(LogLevel::Error), 2 * 4);
    // The plain name leads into the cache folder and not to the file placed above it.
    EXPECT_EQ(promo.MediaPath("appinfo.txt"), dataFolder / "crosspromo/appinfo.txt");
    EXPECT_TRUE(promo.GetPromoGames(3).empty());
}

TEST_F(CrossPromo, AFeedThatIsNoFeedKeepsTheGamesItHad)
{
    Cache(Server / "globetrail/globetrail.json", {"harbourlights"});
    TolvoCrossPromo& promo = Start();
    // Opened after Start, so that the one error expected is that of the bad feed and nothing
    // logged while starting counts.
    engine::Log::Capture log;
    EXPECT_FALSE(promo.SetupPromoGames(Read(Fixtures / "hostile/bad.json"), "globetrail.json"));
    // The text is refused before anything is replaced, so the games and what was known of their
    // clips remain.
    EXPECT_EQ(promo.promoGames.size(), 3u);
    EXPECT_TRUE(promo.promoGames[0].clipAvailable);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(CrossPromo, AGlobalPromotionOfThisGameIsNeverShown)
{
    TolvoCrossPromo& promo = Start();
    // "Globe Trail" normalises to globetrail, this game's own folder, so the promotion is marked
    // as shown from the outset.
    ASSERT_TRUE(promo.SetupGlobalPromo(R"({"folderName": "Globe Trail", "largeImage": "l.png"})", "global.json"));
    EXPECT_TRUE(promo.globalPromoGame->shownToPlayer);
    // A second set-up replaces the first. This one belongs to another game and stays open to be
    // shown, but its image is neither in the cache nor to be had from the dead address.
    ASSERT_TRUE(promo.SetupGlobalPromo(Read(Server / "global.json"), "global.json"));
    EXPECT_FALSE(promo.globalPromoGame->shownToPlayer);
    EXPECT_FALSE(promo.globalPromoGame->largeImageAvailable);
}

TEST_F(CrossPromo, EventsWithoutSubscribersNameThemselves)
{
    TolvoCrossPromo& promo = Start();
    engine::Log::Capture log;
    // Four events are raised without a subscriber and two of them complain; those of the single
    // game stay silent.
    promo.moreGamesClosed.Raise();
    promo.drawerClicked.Raise("com.example.x");
    promo.singleShown.Raise("com.example.x");
    promo.singleClosed.Raise();
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TXP: No callback for CrossPromo_MoreGames_Closed, analytics not implemented?"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TXP: No callback for CrossPromo_Drawer_Clicked, analytics not implemented?"));

    // Cleared so that the count at the end covers only the raise after Unsubscribe.
    log.Clear();
    std::string got;
    const int id = promo.drawerClicked.Subscribe([&](const std::string& game) { got = game; });
    promo.drawerClicked.Raise("com.example.y");
    EXPECT_EQ(got, "com.example.y");
    // With its only subscriber gone, the event complains again, and the lambda no longer receives
    // the id: got keeps the earlier value.
    promo.drawerClicked.Unsubscribe(id);
    promo.drawerClicked.Raise("com.example.z");
    EXPECT_EQ(got, "com.example.y");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(CrossPromo, OnlyHttpsStoreAddressesOpen)
{
    TolvoCrossPromo& promo = Start();
    engine::Log::Capture log;
    PromoGameData game;
    for (const char* url : {"https://apps.example.com/android/x", "javascript:alert(1)", "http://apps.example.com/y"}) {
        // The same game is reused with another address each time. The first is opened and
        // recorded; the other two are refused with one error each.
        game.androidUrl = url;
        promo.OnClickedGame(game);
    }
    EXPECT_EQ(engine::LinkOpener::Recorded(), (std::vector<std::string> {"https://apps.example.com/android/x"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(CrossPromo, TheColourSchemeHasItsDefaultsAndTellsOfChanges)
{
    TolvoCrossPromo& promo = Start();
    EXPECT_FLOAT_EQ(promo.GetColor(TolvoCrossPromo::ColorType::primary).r, 0.724f);
    EXPECT_FLOAT_EQ(promo.GetColor(TolvoCrossPromo::ColorType::logo).b, 0.415f);
    int changes = 0;
    promo.colorsChanged.Subscribe([&] { ++changes; });
    // In the order primary, secondary, logo, text. Each colour is different, so a mixed-up order
    // would show in the checks below, and all four changes together raise one event.
    promo.SetColorConfiguration({1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(promo.GetColor(TolvoCrossPromo::ColorType::secondary).g, 1);
    EXPECT_FLOAT_EQ(promo.GetColor(TolvoCrossPromo::ColorType::text).r, 0.5f);
}

} // namespace
