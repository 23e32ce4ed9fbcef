/*
 * Tests two developer tools for ads, a panel over the ad gateway and a stand-alone harness, both
 * on scripted local services. The panel's tests start the gateway with a script, build the panel,
 * press its buttons and read the labels after some frames. The harness gets its key and services
 * before its first frame and is then followed from connecting to showing an ad. Its log is static,
 * so both fixtures reset it when they are torn down.
 */
#include "services/AdGatewayFixture.h"
#include "tools/dev/DeveloperSceneObject.h"

#include "tools/dev/AdServicesTest.h"
#include "tools/dev/AdTestPanel.h"
#include "tools/dev/DeveloperTools.h"

#include "core/LocalAnalyticsService.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

using namespace ads;

namespace {

// The developer scene's ad test panel over the gateway on its scripted stand-ins.
class AdTestPanelTest : public AdGateway {
protected:
    // Registration has to come before MakePanel, which builds the panel's object and looks for its
    // component.
    AdTestPanelTest() { DeveloperTools::RegisterComponents(); }
    ~AdTestPanelTest() override { AdServicesTest::Reset(); }

    // Must run after Start, as the tests do it. It returns void because the ASSERT macros leave a
    // function with a plain return.
    void MakePanel()
    {
        root = DeveloperSceneObject("AdTestPanel");
        ASSERT_NE(root, nullptr);
        Step();
        panel = root->GetComponentInChildren<AdTestPanel>();
        ASSERT_NE(panel, nullptr);
    }

    // Needs MakePanel to have run, since root is null until then, and a label of that name under
    // the root.
    std::string Text(std::string_view name) const
    {
        return Utils::Find<engine::Label>(root->GetNode(), name)->Text();
    }
    bool WatchEnabled() const { return Utils::Find<engine::Button>(root->GetNode(), "BTN_WATCH")->IsEnabled(); }

    engine::SceneObject* root = nullptr;
    AdTestPanel* panel = nullptr;
};

} // namespace

TEST_F(AdTestPanelTest, AnUninitializedGatewayReadsNotInitializedEverywhereBothStatusesReadNotInitializedAndTheWallFailsAtOnce)
{
    LocalAdMediationService::Script script;
    script.initializes = false;
    Start(script);
    MakePanel();
    Step();
    EXPECT_TRUE(AdController::showDebug);
    EXPECT_EQ(Text("TXT_VIDEO"), "NOT INITIALIZED");
    EXPECT_EQ(Text("TXT_OFFERWALL"), "NOT INITIALIZED");
    EXPECT_FALSE(WatchEnabled());
    // No frame runs between this call and the checks, so the failure has to show as soon as the
    // call returns.
    panel->OnOfferwall();
    EXPECT_EQ(Text("TXT_RESULT"), "NOT_INITIALIZED");
    EXPECT_TRUE(AdLogHas("AdController.ShowAd returned false"));
}

TEST_F(AdTestPanelTest, AVideoShowsItsReadinessThenItsOutcome)
{
    struct Case {
        const char* name;
        bool rewardValid;
        const char* outcome;
    };
    // The gateway reports a video closed before its reward as FAILED; it never reports SKIPPED.
    const Case cases[] = {{"watched to the end", true, "FINISHED_OK"}, {"closed early", false, "FAILED"}};
    for (const Case& c : cases) {
        LocalAdMediationService::Script script;
        script.rewardValid = c.rewardValid;
        Start(script);
        MakePanel();
        // Three frames are enough for the scripted video to become ready, and the 40 further down
        // carry it through to its outcome.
        Step(3);
        EXPECT_EQ(Text("TXT_VIDEO"), "VIDEO READY") << c.name;
        EXPECT_TRUE(WatchEnabled()) << c.name;
        panel->OnWatch();
        Step();
        EXPECT_TRUE(AdController::isShowingAd) << c.name;
        Step(40);
        EXPECT_EQ(Text("TXT_RESULT"), c.outcome) << c.name;
        // The next case starts a gateway and a panel of its own, so this pair is destroyed and a
        // frame is run before the shared state is reset.
        engine::SceneObject::Destroy(*root);
        engine::SceneObject::Destroy(gateway->Object());
        Step();
        ResetAll();
    }
}

namespace {

// The harness on scripted stand-ins of its own, with an analytics service whose check reports status.
class AdServicesTestTest : public TestRuntime {
protected:
    ~AdServicesTestTest() override { AdServicesTest::Reset(); }

    // Answers the dependency check inside the call itself, so the harness has the status without
    // waiting a frame. Logged events are dropped.
    class CheckOnly final : public AnalyticsService {
    public:
        explicit CheckOnly(Status status) : status(status) {}
        void CheckDependenciesAsync(StartupDone done) override { done(status); }
        void LogEvent(std::string_view) override {}
        void LogEvent(std::string_view, const Parameters&) override {}

    private:
        Status status;
    };

    // Runs no frame itself, so key and services are in place before the harness first updates and
    // a test can still read the state before that.
    AdServicesTest& Make(std::string key, AnalyticsService::Status status = AnalyticsService::Status::Available)
    {
        auto& harness = engine::SceneObject::Create("AdServicesTest").AddComponent<AdServicesTest>();
        harness.sdkKey = std::move(key);
        auto mediationService = std::make_unique<LocalAdMediationService>();
        mediation = mediationService.get();
        harness.SetServices(std::move(mediationService), std::make_unique<LocalOfferWallService>(),
            std::make_unique<CheckOnly>(status));
        return harness;
    }

    LocalAdMediationService* mediation = nullptr;
};

} // namespace

TEST_F(AdServicesTestTest, AConnectedWallStartsTheMediationAndTheButtonLoadsThenShows)
{
    AdServicesTest& harness = Make(DummySdkKey);
    EXPECT_EQ(harness.InitStatus(), "Not inited");
    Step(3);
    EXPECT_EQ(harness.ConnectStatus(), "Connect ok");
    EXPECT_EQ(harness.InitStatus(), "Init ok");
    EXPECT_EQ(harness.ButtonText(), "NOT READY");
    // The same button does two jobs: while no ad is ready a press loads one, and three frames
    // later the next press shows it.
    harness.OnButton();
    Step(3);
    EXPECT_EQ(harness.ButtonText(), "READY");
    harness.OnButton();
    EXPECT_NE(std::ranges::find(AdServicesTest::Lines(), "The offer wall connected"), AdServicesTest::Lines().end());
}

TEST_F(AdServicesTestTest, WithoutAKeyNothingConnectsAndABadAnalyticsCheckIsAnError)
{
    // The capture starts before the harness exists, so messages logged during its creation count
    // too.
    const engine::Log::Capture log;
    AdServicesTest& harness = Make("", AnalyticsService::Status::UnavailableMissing);
    Step(3);
    EXPECT_EQ(harness.ConnectStatus(), "Not connected");
    EXPECT_EQ(harness.InitStatus(), "Not inited");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The analytics service is not available"));
    // Staying unconnected is not worth a warning here; the failed analytics check is what gets
    // logged, as an error.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(AdServicesTestTest, TheLogKeepsItsLastThirtyLines)
{
    for (int i = 1; i <= 31; ++i)
        AdServicesTest::Log("line " + std::to_string(i));
    // Stops the test on a wrong size, because front and back must not be called on an empty list.
    ASSERT_EQ(AdServicesTest::Lines().size(), 30u);
    EXPECT_EQ(AdServicesTest::Lines().front(), "line 2");
    EXPECT_EQ(AdServicesTest::Lines().back(), "line 31");
}
