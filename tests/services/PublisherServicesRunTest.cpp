/*
 * Drives the shipped game headless from its title page and checks what its social login,
 * attribution, reminders and cross-promotion do from there. The fixture's constructor scripts a
 * local server and starts the game; after that RunUntil is the only place here that steps frames,
 * so server answers and the results of taps are both waited for through it. Tests read the outcome
 * from the page's labels, the files in the data folder and the requests the server recorded. A
 * changed feedAddress needs a Restart, because the address is handed over only while the game
 * starts.
 */
#include "services/LocalNotificationService.h"
#include "services/LocalSocialNetwork.h"
#include "services/SocialNetworkController.h"

#include "services/crosspromo/TolvoCrossPromo.h"
#include "services/crosspromo/TolvoCrossPromo_Main.h"
#include "services/crosspromo/TolvoCrossPromo_Main_Games.h"
#include "services/crosspromo/TolvoCrossPromo_MoreGames.h"

#include "core/AppState.h"
#include "core/Hook.h"
#include "core/PublisherHooks.h"

#include "FixtureServer.h"
#include "ShippedGame.h"
#include "TestRuntime.h"

#include "engine/input/InputScript.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/LinkOpener.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/video/VideoPlayer.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace game;
using nlohmann::json;

namespace {

// The shipped game started headless to its title page, the social stand-in talking to the local server.
class PublisherServicesRun : public TestRuntime {
protected:
    PublisherServicesRun()
    {
        // The answers are scripted before Start, since the game sends its first request, /init,
        // without waiting for a tap.
        server.Script("/init", json::array({{{"body", "{}"}}}));
        server.Script("/login", json::array({{{"file", "login.json"}}}));
        server.Script("/me", json::array({{{"file", "profile.json"}}}));
        server.Script("/me/picture", json::array({{{"file", "picture.png"}}}));
        ResetGameStatics();
        // feedAddress is still empty here, so this first start never sets a feed; a test that
        // wants one sets the address and calls Restart.
        Start();
    }
    ~PublisherServicesRun() override
    {
        // The runtime belongs to the base class and would otherwise outlive this class's own
        // members. It goes first, while the server is still there and before the game's statics
        // are reset.
        runtime.reset();
        ResetGameStatics();
    }

    void Start()
    {
        // The service and the components are in place before the scenes start. Each start makes a
        // new service but gives it the address of the same server.
        SocialNetworkController::SetService(std::make_unique<LocalSocialNetwork>(server.Url()));
        RegisterGameComponents();
        if (!feedAddress.empty())
            TXP::TolvoCrossPromo::SetServerUrlProvider([address = feedAddress] { return address; });
        ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
        // Front, Text and Tap rely on the title page being up, so Start does not end successfully
        // before it is.
        ASSERT_TRUE(RunUntil([] { return Loader::isReady && Menu::IsState(Menu::State::FrontPage); }));
    }

    // The whole game quit and started again over the same data folder.
    void Restart()
    {
        // The old runtime is destroyed before its successor is made. Nodes and component pointers
        // taken before a restart are dead after it and have to be fetched again.
        runtime.reset();
        ResetForNextRun();
        runtime = std::make_unique<engine::Runtime>();
        engine::EngineSystems::Install();
        Start();
    }

    // Frames with the scripted input until the condition holds; the server answers in real time.
    template <typename Condition>
    bool RunUntil(Condition condition)
    {
        // The limit is in real time, not in frames, since headless frames may pass much faster
        // than a server answers.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is tested before the deadline and before each step: one that already holds
        // costs no frame, and one met by the last frame still counts.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Step is about to run the next frame, so the input is applied under that frame's
            // number.
            script.Apply(engine::Time::frameCount + 1);
            Step();
        }
        return true;
    }

    void Tap(const std::string& path, const engine::Node& page = Front())
    {
        // The path is relative to the page. A missing node fails the test, but the assertion
        // leaves only this helper, and the test's next line still runs.
        const engine::Node* node = page.Find(path);
        ASSERT_NE(node, nullptr) << path;
        TapNode(*node);
    }

    // A click on the node's middle, through the interface root it lives under (a canvas's overlay too).
    void TapNode(const engine::Node& node)
    {
        const auto* widget = node.Object().GetComponent<engine::Widget>();
        const engine::UiRoot* root = widget ? widget->GetRoot() : engine::UiRoot::Main();
        const engine::Vec2 at = root->WorldToScreen(node.Position());
        // At frame 100 the click is set for frame 101 and the wait below ends at frame 103, so the
        // click has had frames to take effect before this returns.
        script.Click(engine::Time::frameCount + 1, {std::round(at.x), std::round(at.y)});
        const int64_t until = engine::Time::frameCount + 3;
        RunUntil([until] { return engine::Time::frameCount >= until; });
    }

    static const engine::Node& Front()
    {
        // Looked up anew at each call, so the result is right after a restart too. The Main scene
        // must be loaded.
        return engine::Runtime::Get().Scenes().GetSceneByName("Main")->FindRoot("Menu")->GetNode().Find("PAGES/Page_FrontPage")->Object().GetNode();
    }

    static std::string Text(const std::string& name)
    {
        return Front().Find("ANIM/SOCIAL_PROFILE/" + name)->Object().GetComponent<engine::Label>()->Text();
    }

    // The "event" of each line of a stand-in's log.
    static std::vector<std::string> Events(std::string_view file)
    {
        std::vector<std::string> events;
        // A missing file reads as empty text and gives no events. A line counts only once its
        // newline is written; a last piece without one is left out.
        const std::string text = engine::FileSystem::ReadAllText(engine::FileSystem::DataPath(file)).value_or("");
        size_t start = 0;
        for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
            events.push_back(json::parse(text.substr(start, end - start)).value("event", ""));
        return events;
    }

    static size_t Pending()
    {
        const auto text = engine::FileSystem::ReadAllText(engine::FileSystem::DataPath(LocalNotificationService::FileName));
        // No file yet counts as nothing pending, so a test can poll this before the first schedule
        // is written.
        return text ? json::parse(*text)["notifications"].size() : 0;
    }

    tests::FixtureServer server {GLOBETRAIL_FIXTURES_DIR "/services/social"};
    engine::InputScript script;
    // The cross-promotion feed's address for the next start; none, as shipped, unless a test sets it.
    std::string feedAddress;
};

TEST_F(PublisherServicesRun, AttributionTheLoginAndTheRemindersFromTheTitlePage)
{
    EXPECT_EQ(Events("attribution.log"), (std::vector<std::string> {"app_install", "app_launch"}));
    // The title page's first opening refreshed the reminders of the first session.
    ASSERT_TRUE(RunUntil([] { return Pending() == 6; }));
    // The login is tapped only after the status shows that the /init request has been dealt with.
    ASSERT_TRUE(RunUntil([] { return Text("STATUS") == SocialNetworkController::StatusInitialised; }));

    // Captures from before the tap, so the search below covers the log lines of the login and of
    // the profile's arrival.
    engine::Log::Capture log;
    Tap("ANIM/SOCIAL_LOGIN/FRAME/BTN_LOGIN");
    ASSERT_TRUE(RunUntil([] { return Text("EMAIL") == "email= ada@example.org"; }));
    EXPECT_EQ(Text("FIRST_NAME"), "firstname= Ada");
    EXPECT_EQ(Text("STATUS"), "Logged In");
    for (const auto& line : log.Lines())
        for (const char* personal : {"4815162342", "ada@example.org", "Lovelace"})
            EXPECT_EQ(line.text.find(personal), std::string::npos) << line.text;
    // The picture has its own request, so the texture may still be missing when the e-mail label
    // is already filled.
    const auto* picture = Front().Find("ANIM/SOCIAL_PROFILE/PICTURE")->Object().GetComponent<engine::UiTexture>();
    ASSERT_TRUE(RunUntil([&] { return picture->GetTexture() != nullptr; }));
    // The two profile requests go out together and may arrive in either order.
    std::multiset<std::string> paths;
    for (const json& request : server.Record())
        paths.insert(request["path"].get<std::string>());
    // A multiset ignores the order but keeps duplicates, so a request sent twice would fail here
    // just like an unexpected path.
    EXPECT_EQ(paths, (std::multiset<std::string> {"/init", "/login", "/me", "/me/picture"})) << "no invitation goes out";

    // The end of the tutorial's first part, as the tutorial reports it.
    Hook<PublisherHooks>::Get()->LogTutorialComplete();
    // One call reaches three logs. Attribution and analytics share the event's name, while the
    // social log has its own spelling.
    EXPECT_EQ(Events("attribution.log").back(), "tutorial_complete");
    EXPECT_EQ(Events("analytics.log").back(), "tutorial_complete");
    EXPECT_EQ(Events("social.log").back(), "Tutorial Complete");

    AppState::SetInt(AppState::Keys::sessions, 3);
    Hook<PublisherHooks>::Get()->RefreshNotificationSchedule();
    // Read without waiting for a frame: the refresh has rewritten the file by the time it returns.
    // Session 3 leaves 5 of the first session's 6 reminders, and session 6 leaves none.
    EXPECT_EQ(Pending(), 5u);
    AppState::SetInt(AppState::Keys::sessions, 6);
    Hook<PublisherHooks>::Get()->RefreshNotificationSchedule();
    EXPECT_EQ(Pending(), 0u);
}

// With the feed at a local server whose second game's clip fails, the title page's more-games button
// opens the drawer with the two ready games playing; a tap on one opens its store page and is reported.
TEST_F(PublisherServicesRun, TheTitlePagesDrawerPlaysTheReadyGamesAndReportsATap)
{
    tests::FixtureServer promo((std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "crosspromo/server").string());
    promo.Script("/xpromo/paperkites/video/paperkites_clip.webm", json::array({{{"times", 3}, {"status", 500}}}));
    feedAddress = promo.Url("/xpromo/");
    // The constructor has already started the game without a feed; only this second start sees the
    // address.
    Restart();
    TXP::TolvoCrossPromo* library = TXP::TolvoCrossPromo::Instance();
    ASSERT_NE(library, nullptr);
    // Waits for the clip of the last game in the list, because the drawer is to be opened with two
    // games ready.
    ASSERT_TRUE(RunUntil([library] { return library->promoGames.size() == 3 && library->promoGames[2].clipAvailable; }));

    Tap("ANIM/MOREGAMES/BTN_MOREGAMES");
    TXP::TolvoCrossPromo_Main& drawer = *library->mainScreen;
    ASSERT_TRUE(drawer.Object().ActiveInHierarchy());
    TXP::TolvoCrossPromo_Main_Games& group = *drawer.Groups().front();
    ASSERT_TRUE(RunUntil([&group] { return group.games[0].videoPlayer->IsPlaying() && group.games[1].videoPlayer->IsPlaying(); }));
    // Two ready games meet three slots: slots 0 and 1 play and slot 2 hides its button. The game
    // with the failed clip takes no slot, so Moss Garden moves up into slot 1.
    EXPECT_FALSE(group.games[2].button->Object().ActiveSelf());
    EXPECT_EQ(group.games[1].gameData.appName, "Moss Garden");

    TapNode(group.games[1].button->GetNode());
    EXPECT_EQ(engine::LinkOpener::Recorded(), (std::vector<std::string> {"https://apps.example.com/android/mossgarden"}));
    const std::string analytics = engine::FileSystem::ReadAllText(engine::FileSystem::DataPath("analytics.log")).value_or("");
    const size_t clicked = analytics.find("crosspromo_drawer_clicked");
    ASSERT_NE(clicked, std::string::npos);
    // The search starts at the click event, so an id written by an earlier event cannot satisfy
    // it.
    EXPECT_NE(analytics.find("com.example.mossgarden", clicked), std::string::npos);
    for (const char* event : {"crosspromo_drawer_requested", "crosspromo_drawer_shown"})
        EXPECT_NE(analytics.find(event), std::string::npos) << event;
}

// The settings page's more-games button opens the full-screen list over it; meanwhile the page's own
// buttons do nothing, and the list's close button gives them back.
TEST_F(PublisherServicesRun, TheSettingsPagesListHoldsThePagesTapsUntilItCloses)
{
    tests::FixtureServer promo((std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "crosspromo/server").string());
    feedAddress = promo.Url("/xpromo/");
    Restart();
    TXP::TolvoCrossPromo* library = TXP::TolvoCrossPromo::Instance();
    ASSERT_TRUE(RunUntil([library] { return library->GetPromoGames(3).size() == 3; }));
    Menu::SetState(Menu::State::Pause);
    const engine::Node& settings = *engine::Runtime::Get().Scenes().GetSceneByName("Main")->FindRoot("Menu")->GetNode().Find(
        "PAGES/Page_Pause");
    // Gives the settings page 90 frames to open before its buttons are tapped.
    const int64_t opened = engine::Time::frameCount + 90;
    RunUntil([opened] { return engine::Time::frameCount >= opened; });

    Tap("ANIM/FRAME/BTN_MOREGAMES", settings);
    ASSERT_TRUE(RunUntil([] { return Tolvo::IsFullscreenMoreGamesOpen(); }));
    Tap("ANIM/FRAME/BTN_RESUME", settings);
    // The tap is given 60 more frames, so that a delayed reaction to it would show up as well.
    const int64_t later = engine::Time::frameCount + 60;
    RunUntil([later] { return engine::Time::frameCount >= later; });
    EXPECT_TRUE(Menu::IsState(Menu::State::Pause));
    EXPECT_TRUE(Tolvo::IsFullscreenMoreGamesOpen());

    TapNode(*library->moreGamesScreen->GetNode().Find("SafeArea/Frame/Close"));
    // The open flag is down right after the tap, while the screen's object may take further frames
    // to become inactive. The page's button is tried again only after both.
    EXPECT_FALSE(Tolvo::IsFullscreenMoreGamesOpen());
    ASSERT_TRUE(RunUntil([library] { return !library->moreGamesScreen->Object().ActiveSelf(); }));
    Tap("ANIM/FRAME/BTN_RESUME", settings);
    EXPECT_TRUE(RunUntil([] { return !Menu::IsState(Menu::State::Pause); }));
}

TEST_F(PublisherServicesRun, OnlyTheFirstLaunchOfAnInstallationSendsAppInstall)
{
    Restart();
    // The constructor's start wrote the first two events; the restart adds a launch but no second
    // install.
    EXPECT_EQ(Events("attribution.log"), (std::vector<std::string> {"app_install", "app_launch", "app_launch"}));
}

} // namespace
