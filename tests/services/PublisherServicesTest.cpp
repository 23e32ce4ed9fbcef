/*
 * Checks Tolvo, AdController and the publisher hooks directly, without the game's scenes. Calls go
 * in through their static methods, the hook or the cross-promotion library's events, and come out
 * either in attribution.log or in recorders that take the place of the attribution and analytics
 * services. These classes keep static state, so the fixture resets it before and after each test.
 * ResetServices is also called within a test to act as a new run of the app: memory is cleared,
 * but the files in the data folder stay.
 */
#include "services/AdController.h"
#include "services/ServicesComponents.h"
#include "services/Tolvo.h"
#include "services/crosspromo/TolvoCrossPromo.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/CoreHooks.h"
#include "core/GameSettings.h"
#include "core/Hook.h"
#include "core/PublisherHooks.h"

#include "TestRuntime.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace game;

namespace {

// Shared by the settings and the checks, so that a test can look for this very value in the
// captured log.
constexpr std::string_view DeveloperKey = "k3yOfTwentyTwoChars000";

// Kept apart from the recorder because Tolvo takes ownership of the service; the test reads the
// lines from its own object.
struct Calls {
    std::vector<std::string> lines;
};

// Turns each call into one line of text, so that a single comparison covers the calls, their
// arguments and their order.
class RecordingAttribution final : public AttributionService {
public:
    explicit RecordingAttribution(Calls& calls) : calls(calls) {}
    void SetDeveloperKey(std::string_view key) override { Add("key " + std::string(key)); }
    void SetAppId(std::string_view id) override { Add("app " + std::string(id)); }
    void Initialize(std::string_view key, std::string_view receiver) override
    {
        Add("init " + std::string(key) + " " + std::string(receiver));
    }
    void TrackEvent(std::string_view name, const Values& values) override
    {
        // Only the number of values is recorded, so an event without values ends in 0.
        Add("event " + std::string(name) + " " + std::to_string(values.size()));
    }

private:
    void Add(std::string line) { calls.lines.push_back(std::move(line)); }
    Calls& calls;
};

class PublisherServicesTest : public TestRuntime {
protected:
    // The settings too: the last test's object, removed with its runtime, marks them gone at quit.
    PublisherServicesTest()
    {
        ResetServices();
        GameSettings::Reset();
    }
    ~PublisherServicesTest() override
    {
        ResetServices();
        // The hooks are cleared only here, not in ResetServices, so a simulated new run within a
        // test keeps them.
        CoreHooks::Reset();
    }

    static void ResetServices()
    {
        // The game settings are left out on purpose of the tests: a second Launch after this still
        // finds the key and the id that MakeSettings set.
        Tolvo::Reset();
        AdController::Reset();
        AppState::Reset();
    }

    void MakeSettings()
    {
        // Nothing is returned or passed on: Tolvo finds the component by itself. A test that
        // leaves this call out runs without settings.
        GameSettings& settings = engine::SceneObject::Create("Settings").AddComponent<GameSettings>();
        settings.attributionDeveloperKey = DeveloperKey;
        settings.appPackageId = "org.example.globetrail";
    }

    // As the menu's start-up does it.
    static void Launch()
    {
        // The order matters: on a new installation the start of attribution itself sends
        // app_install, which therefore comes before app_launch in the log.
        Tolvo::Adjust_Init();
        Tolvo::Adjust_TrackEvent("app_launch");
    }

    std::string AttributionLog() const
    {
        // A log that has not been written yet reads as empty text.
        return engine::FileSystem::ReadAllText(dataFolder / "attribution.log").value_or("");
    }
};

} // namespace

TEST_F(PublisherServicesTest, OnlyTheFirstRunOfAnInstallationSendsAppInstall)
{
    MakeSettings();
    engine::Log::Capture log;
    Launch();
    EXPECT_EQ(AttributionLog(), "{\"event\":\"app_install\"}\n{\"event\":\"app_launch\"}\n");
    // This flag is what survives into the next run and keeps app_install from being sent again.
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::launched));

    ResetServices(); // the next run of the app
    Launch();
    ResetServices();
    AppState::GetInt(AppState::Keys::sessions); // read before attribution starts: still no new installation
    Launch();
    // Three launches give one install and three launch events. The third run read a saved value
    // before attribution started, which must not make the installation look new.
    EXPECT_EQ(AttributionLog(), "{\"event\":\"app_install\"}\n{\"event\":\"app_launch\"}\n"
                                "{\"event\":\"app_launch\"}\n{\"event\":\"app_launch\"}\n");

    // The capture spans all three runs, so the key may not appear in a log line of any of them.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find(DeveloperKey), std::string::npos) << line.text;
}

TEST_F(PublisherServicesTest, TheServiceGetsKeyAndAppIdFromTheSettings)
{
    MakeSettings();
    Calls calls;
    // Has to come before Launch; otherwise the events go to the service that writes
    // attribution.log, as in the other tests.
    Tolvo::SetAttributionService(std::make_unique<RecordingAttribution>(calls));
    Launch();
    // Key and app id are set before the service is initialised, and the first event follows only
    // after that.
    EXPECT_EQ(calls.lines, (std::vector<std::string> {"key k3yOfTwentyTwoChars000", "app org.example.globetrail",
                               "init k3yOfTwentyTwoChars000 Tolvo", "event app_install 0", "event app_launch 0"}));
}

TEST_F(PublisherServicesTest, WithoutSettingsAttributionStartsWithAWarning)
{
    engine::Log::Capture log;
    Launch();
    // MakeSettings is not called here. The missing settings cost a warning, but both events are
    // still sent.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No game settings"));
    EXPECT_EQ(AttributionLog(), "{\"event\":\"app_install\"}\n{\"event\":\"app_launch\"}\n");
}

TEST_F(PublisherServicesTest, AdLogKeepsTheLastThirtyLines)
{
    for (int i = 1; i <= 31; ++i)
        AdController::Log("line " + std::to_string(i));
    const auto& lines = AdController::AdLog();
    // With 31 lines written and room for 30, exactly one is dropped, at the front.
    ASSERT_EQ(lines.size(), AdController::MaxLogLines);
    EXPECT_EQ(lines.front(), "line 2") << "the oldest went";
    EXPECT_EQ(lines.back(), "line 31");
}

TEST_F(PublisherServicesTest, RegistrationFillsTheMenusFace)
{
    MakeSettings();
    RegisterServicesComponents();
    // RegisterServicesComponents fills this hook. The calls below go through it and must land in
    // the same logs as direct calls to Tolvo and AdController.
    PublisherHooks* publisher = Hook<PublisherHooks>::Get();
    ASSERT_NE(publisher, nullptr);
    publisher->AdjustInit();
    publisher->AdjustTrackEvent("app_launch");
    publisher->AdLog("LowMemory");
    EXPECT_EQ(AttributionLog(), "{\"event\":\"app_install\"}\n{\"event\":\"app_launch\"}\n");
    EXPECT_EQ(AdController::AdLog(), (std::deque<std::string> {"LowMemory"}));
}

namespace {

struct AnalyticsCalls {
    std::vector<std::pair<std::string, AnalyticsService::Parameters>> events;
};

class RecordingAnalytics final : public AnalyticsService {
public:
    explicit RecordingAnalytics(AnalyticsCalls& calls) : calls(calls) {}
    // Answers within the call itself, so analytics is available without waiting for a frame.
    void CheckDependenciesAsync(StartupDone done) override { done(Status::Available); }
    // An event without parameters is stored with an empty set, so both overloads can be compared
    // in the same way.
    void LogEvent(std::string_view name) override { calls.events.emplace_back(std::string(name), Parameters {}); }
    void LogEvent(std::string_view name, const Parameters& parameters) override
    {
        calls.events.emplace_back(std::string(name), parameters);
    }

private:
    AnalyticsCalls& calls;
};

// The library's nine reported events, each to its analytics event; the list's two also say whether it is open.
TEST_F(PublisherServicesTest, TheNineCrossPromotionHandlersRaiseTheirAnalyticsEvents)
{
    AnalyticsCalls calls;
    Analytics::Init(std::make_unique<RecordingAnalytics>(calls));
    TXP::TolvoCrossPromo::Reset();
    // The library exists before Tolvo's component does, and a frame runs before the first event is
    // raised. Events logged during this start-up are then cleared so that they do not count.
    TXP::TolvoCrossPromo& library = engine::SceneObject::Create("TolvoCrossPromo").AddComponent<TXP::TolvoCrossPromo>();
    engine::SceneObject::Create("Tolvo").AddComponent<Tolvo>();
    Step();
    calls.events.clear();

    using Parameters = AnalyticsService::Parameters;
    const std::string id = "com.example.mossgarden";
    // The order of the rows matters because the open flag carries over from row to row: the list's
    // shown event sets it, a click leaves it set and the closed event clears it. A request alone
    // does not open the list.
    const struct {
        std::function<void()> raise;
        const char* event;
        Parameters parameters;
        bool listOpen;
    } cases[] = {
        {[&] { library.drawerRequested.Raise(); }, "crosspromo_drawer_requested", {}, false},
        {[&] { library.drawerShown.Raise(2); }, "crosspromo_drawer_shown", {}, false},
        {[&] { library.drawerClosed.Raise(); }, "crosspromo_drawer_closed", {}, false},
        {[&] { library.drawerClicked.Raise(id); }, "crosspromo_drawer_clicked", {{"game_id", id}}, false},
        {[&] { library.drawerMoreGamesClicked.Raise(); }, "crosspromo_drawer_moregamesclicked", {}, false},
        {[&] { library.moreGamesRequested.Raise(); }, "crosspromo_moregames_requested", {}, false},
        {[&] { library.moreGamesShown.Raise(); }, "crosspromo_moregames_shown", {}, true},
        {[&] { library.moreGamesClicked.Raise(id); }, "crosspromo_moregames_clicked", {{"game_id", id}}, true},
        {[&] { library.moreGamesClosed.Raise(); }, "crosspromo_moregames_closed", {}, false},
    };
    engine::Log::Capture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        calls.events.clear();
        c.raise();
        // The record was emptied just before the raise, so this means exactly one event for each
        // handler. The 2 given to drawerShown does not appear among its parameters.
        ASSERT_EQ(calls.events.size(), 1u);
        EXPECT_EQ(calls.events[0].first, c.event);
        EXPECT_EQ(calls.events[0].second, c.parameters);
        EXPECT_EQ(Tolvo::IsFullscreenMoreGamesOpen(), c.listOpen);
    }
    // Checked before the next raise, which is meant to log an error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // The other seven have no game handler and say so.
    library.interstitialShown.Raise(id);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TXP: No callback for CrossPromo_Interstitial_Shown"));
    TXP::TolvoCrossPromo::Reset();
    // The recorder refers to a local of this test, so analytics is reset before that local goes.
    Analytics::Reset();
}

} // namespace
