/*
 * Runs the ad gateway on scripted mediation and wall services and checks what it asks of them,
 * what result it leaves and what currency it hands out. A show is prepared by filling in a script,
 * calling Start and then moving the frames by hand, so the services' answers arrive at known
 * steps. The calls are read back from the log the services write, while results come from the
 * gateway's static state. Scripts must be complete before Start, which builds the services from
 * them. One table covers refused shows, the other finished videos.
 */
#include "AdGatewayFixture.h"

#include "engine/base/Log.h"
#include "engine/ui/DebugOverlay.h"

#include <algorithm>
#include <filesystem>

using namespace ads;

namespace {

using Reason = AdController::FailureReason;
using Result = AdController::Result;

// The whole log after a good start, compared entry by entry, so an extra call, a repeat or a swap
// fails the test. The first four entries also appear when the connection fails; those from
// mediation_initialize on depend on it.
const std::vector<std::string> StartUpCalls = {"mediation_set_handlers", "offerwall_set_handlers", "offerwall_connect",
    "offerwall_set_debug_logging", "mediation_initialize", "mediation_set_subject_to_gdpr",
    "mediation_set_content_rating", "mediation_set_age_restricted", "mediation_set_user_consent",
    "offerwall_create_placement", "offerwall_request_content", "offerwall_request_balance",
    "mediation_load_rewarded_video"};

} // namespace

// The order of the calls is checked by name first, then the parameters of chosen calls, because
// the names alone would not show a wrong consent or rating.
TEST_F(AdGateway, StartUpConnectsOnceThenSetsUpTheMediationInTheFixedOrder)
{
    // Opened before Start, because the consent message is written during it.
    engine::Log::Capture log;
    Start();
    EXPECT_EQ(Calls(), StartUpCalls);
    EXPECT_EQ(AdController::instance, gateway);
    EXPECT_TRUE(AdController::IsInitialized());
    EXPECT_TRUE(AdController::IsOfferwallConnected());
    EXPECT_TRUE(AdController::IsVideoReady());
    EXPECT_TRUE(AdController::IsOfferwallReady());
    const std::string text = AdsLogText();
    EXPECT_NE(text.find(R"({"event":"mediation_initialize","params":{"subject_to_gdpr":"unknown","consent":"unknown","age_restricted":"unknown"}})"), std::string::npos);
    EXPECT_NE(text.find(R"({"event":"offerwall_set_debug_logging","params":{"on":"false"}})"), std::string::npos);
    EXPECT_NE(text.find(R"({"event":"mediation_set_content_rating","params":{"rating":"MA"}})"), std::string::npos);
    EXPECT_NE(text.find(R"({"event":"mediation_set_user_consent","params":{"consent":"true"}})"), std::string::npos);
    for (const char* line : {"Connect called", "AdController Start end", "Init called"})
        EXPECT_TRUE(AdLogHas(line)) << line;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Message, "Personalized ads allowed"));
    EXPECT_EQ(text.find(DummySdkKey), std::string::npos) << "the key is a secret";
    // Both outputs are searched for the key: the services' file above and the captured engine
    // lines here.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find(DummySdkKey), std::string::npos) << line.text;
}

TEST_F(AdGateway, ThePlayersRefusalOfPersonalisedAdvertsReachesTheMediation)
{
    // The stored flag is the opposite of what the mediation receives: off = true becomes consent =
    // false. It is set before Start because the consent is passed on among the start-up calls.
    AppState::SetBool(AppState::Keys::personalizedAdsOff, true);
    engine::Log::Capture log;
    Start();
    EXPECT_NE(AdsLogText().find(R"({"event":"mediation_set_user_consent","params":{"consent":"false"}})"), std::string::npos);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Message, "Personalized ads disallowed"));
    EXPECT_FALSE(AdController::PersonalizedAds());
}

TEST_F(AdGateway, AFailedConnectionLeavesEverythingUnavailable)
{
    LocalOfferWallService::Script wallScript;
    wallScript.connects = false;
    Start({}, wallScript);
    // The list ends at the fourth call: the mediation has its handlers but is not initialized, and
    // no placement, content, balance or video is asked for.
    EXPECT_EQ(Calls(), (std::vector<std::string> {"mediation_set_handlers", "offerwall_set_handlers",
                           "offerwall_connect", "offerwall_set_debug_logging"}));
    EXPECT_FALSE(AdController::IsInitialized());
    EXPECT_FALSE(AdController::IsOfferwallConnected());
    EXPECT_FALSE(AdController::IsOfferwallReady());
    // Support does not depend on the connection, so it stays true here.
    EXPECT_TRUE(AdController::IsSupported());
    Step(100);
    EXPECT_EQ(CountCalls("offerwall_connect"), 1) << "no retry";
}

// One refused show: the state of connection and network going in, and the reason, log line and
// reloads expected out.
struct FailureCase {
    const char* name;
    bool connects;
    Reach network;
    std::string_view placement;
    Reason reason;
    const char* line;
    // Video loads caused by the refused show itself, not counting the one from start-up.
    int loads;
};

class ShowAdFailure : public AdGateway, public ::testing::WithParamInterface<FailureCase> {};

// Checks which reason wins when several apply, and that a refusal leaves the game running: no show
// flag, time and sound as before, and no request event.
TEST_P(ShowAdFailure, FailsByInitialisationReadinessAndNetworkAndReloadsOnlyAVideo)
{
    const FailureCase& c = GetParam();
    LocalAdMediationService::Script mediationScript;
    LocalOfferWallService::Script wallScript;
    // With -1 the video does not become ready, and contentLoads = false does the same for the
    // wall, so a connected gateway still has nothing to show.
    mediationScript.readyAfterFrames = -1;
    wallScript.connects = c.connects;
    wallScript.contentLoads = false;
    Start(mediationScript, wallScript);
    // Changed only after Start, so start-up itself runs with the network the fixture sets and only
    // the show meets the tested one.
    engine::Device::SetReachabilityOverride(c.network);
    // A connected start-up has already asked for one video, so the count is compared with this
    // baseline rather than with zero.
    const int loadsBefore = CountCalls("mediation_load_rewarded_video");
    EXPECT_FALSE(gateway->ShowAd(c.placement));
    EXPECT_EQ(AdController::result, Result::FAILED);
    EXPECT_EQ(AdController::failureReason, c.reason);
    EXPECT_EQ(AdController::AdLog().back(), c.line);
    // The placement is noted even though nothing was shown.
    EXPECT_EQ(AdController::latestPlacementID, c.placement);
    EXPECT_EQ(CountCalls("mediation_load_rewarded_video") - loadsBefore, c.loads);
    EXPECT_FALSE(AdController::isShowingAd);
    EXPECT_TRUE(TimeAndSoundBack());
    EXPECT_EQ(LastEvent("ad_requested"), nullptr);
}

// Without a network the reason is NO_CONNECTION, whether the gateway is uninitialised or the video
// unready. Online, missing initialisation is reported before readiness is considered. Only
// VideoNotReadyOnline expects a load: offline there is no reload, and the unready wall does not
// ask for a video.
INSTANTIATE_TEST_SUITE_P(Table, ShowAdFailure,
    ::testing::Values(
        FailureCase {"UninitialisedOnline", false, Reach::LocalNetwork, "rewarded-video", Reason::NOT_INITIALIZED,
            "Not initialized", 0},
        FailureCase {"UninitialisedOffline", false, Reach::None, "rewarded-video", Reason::NO_CONNECTION,
            "No connection", 0},
        FailureCase {"WallUninitialised", false, Reach::Carrier, "offerwall", Reason::NOT_INITIALIZED,
            "Not initialized", 0},
        FailureCase {"VideoNotReadyOnline", true, Reach::LocalNetwork, "rewarded-video", Reason::NOT_READY,
            "Not ready", 1},
        FailureCase {"VideoNotReadyOffline", true, Reach::None, "rewarded-video", Reason::NO_CONNECTION,
            "No connection", 0},
        FailureCase {"WallNotReadyOnline", true, Reach::Carrier, "offerwall", Reason::NOT_READY, "Not ready", 0}),
    [](const auto& tested) { return std::string(tested.param.name); });

// One video that did start. The two frame counts are taken from the show and place the validation
// and the close, in either order.
struct EndCase {
    const char* name;
    int validationAfter;
    int closeAfter;
    bool valid;
    Reach network;
    Result result;
    Reason reason;
};

class VideoEnd : public AdGateway, public ::testing::WithParamInterface<EndCase> {};

// A show needs both the validation and the close before it ends. The test stops one frame short of
// the later one, checks that nothing has been released, then takes the last frame and checks the
// result.
TEST_P(VideoEnd, FinishesAtTheSecondNotificationWithTimeAndSoundBack)
{
    const EndCase& c = GetParam();
    LocalAdMediationService::Script script;
    script.validationAfterFrames = c.validationAfter;
    script.closeAfterFrames = c.closeAfter;
    script.rewardValid = c.valid;
    script.rewardAmount = 7;
    Start(script);
    ASSERT_TRUE(gateway->ShowAd(AdController::defaultPlacementID));
    EXPECT_TRUE(AdController::isShowingAd);
    EXPECT_TRUE(TimeAndSoundStopped());
    const Event* requested = LastEvent("ad_requested");
    ASSERT_NE(requested, nullptr);
    EXPECT_EQ(requested->parameters, (AnalyticsService::Parameters {{"ad_placement", "rewarded-video"}}));
    // Switched after the show was accepted, so the network can only influence the reason given at
    // the end, not whether the video starts.
    engine::Device::SetReachabilityOverride(c.network);
    // With 5 and 12 this makes 11 steps: the notification of frame 5 has arrived, that of frame 12
    // has not. The single step below brings it.
    Step(std::max(c.validationAfter, c.closeAfter) - 1);
    EXPECT_TRUE(AdController::isShowingAd) << "one of the two has not come yet";
    EXPECT_TRUE(TimeAndSoundStopped());
    Step();
    EXPECT_FALSE(AdController::isShowingAd);
    EXPECT_TRUE(TimeAndSoundBack());
    EXPECT_EQ(AdController::result, c.result);
    EXPECT_EQ(AdController::failureReason, c.reason);
    // The scripted amount of 7 counts only when the reward is valid; otherwise the received
    // currency stays 0.
    EXPECT_EQ(AdController::CurrencyReceived(), c.valid ? 7 : 0);
    EXPECT_EQ(AppState::GetInt(AppState::Keys::offerwallPending), 0) << "a video's amount is no wall currency";
    const Event* onScreen = LastEvent("ad_on_screen");
    ASSERT_NE(onScreen, nullptr);
    EXPECT_EQ(onScreen->parameters,
        (AnalyticsService::Parameters {{"ad_type", "Rewarded Video"}, {"ad_placement", "rewarded-video"}}));
}

// The two valid rows swap 5 and 12 to show that the order does not change the result. An invalid
// reward is FAILED in both orders, with NO_CONNECTION as its reason when the device is offline at
// the end and UNKNOWN when it is online.
INSTANTIATE_TEST_SUITE_P(Table, VideoEnd,
    ::testing::Values(EndCase {"ValidationFirst", 5, 12, true, Reach::LocalNetwork, Result::FINISHED_OK, Reason::NONE},
        EndCase {"CloseFirst", 12, 5, true, Reach::LocalNetwork, Result::FINISHED_OK, Reason::NONE},
        EndCase {"InvalidOnline", 5, 12, false, Reach::LocalNetwork, Result::FAILED, Reason::UNKNOWN},
        EndCase {"InvalidOffline", 12, 5, false, Reach::None, Result::FAILED, Reason::NO_CONNECTION}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Closing the wall counts as success whether or not something was earned. The content is consumed
// as the show begins, and the close asks for the next one exactly once.
TEST_F(AdGateway, ClosingTheWallAlwaysFinishesAndAsksForFreshContent)
{
    LocalOfferWallService::Script wallScript;
    wallScript.dismissAfterFrames = 10;
    Start({}, wallScript);
    const int requestsBefore = CountCalls("offerwall_request_content");
    ASSERT_TRUE(gateway->ShowAd(AdController::offerwallPlacementID));
    EXPECT_TRUE(TimeAndSoundStopped());
    EXPECT_FALSE(AdController::IsOfferwallReady()) << "its content is used up";
    Step(10);
    EXPECT_FALSE(AdController::isShowingAd);
    EXPECT_TRUE(TimeAndSoundBack());
    EXPECT_EQ(AdController::result, Result::FINISHED_OK);
    EXPECT_EQ(AdController::failureReason, Reason::NONE);
    EXPECT_TRUE(AdLogHas("Offerwall closed"));
    EXPECT_EQ(CountCalls("offerwall_request_content") - requestsBefore, 1);
    // The new content needs a few frames to load; after two of them the wall is ready again.
    Step(2);
    EXPECT_TRUE(AdController::IsOfferwallReady());
}

// Each poll hands out what is already pending and asks for the balance again, so earnings lag one
// poll behind. Here the poll after the visit returns 0 and sends the request, the next frame
// brings the answer of 25, and the poll after that pays it and clears it.
TEST_F(AdGateway, WallPollsPayEarnedCurrencyOnceAtTheNextPoll)
{
    LocalOfferWallService::Script wallScript;
    wallScript.earnedPerVisit = 25;
    wallScript.dismissAfterFrames = 3;
    Start({}, wallScript);
    EXPECT_EQ(AdController::CheckOfferwallReward(), 0) << "nothing earned yet";
    // Lets the answer to the first poll arrive, so the second 0 means that nothing was earned and
    // not that the answer is still outstanding.
    Step();
    EXPECT_EQ(AdController::CheckOfferwallReward(), 0);
    ASSERT_TRUE(gateway->ShowAd(AdController::offerwallPlacementID));
    Step(3);
    const int balanceRequests = CountCalls("offerwall_request_balance");
    EXPECT_EQ(AdController::CheckOfferwallReward(), 0) << "the service reports at the next balance answer";
    EXPECT_EQ(CountCalls("offerwall_request_balance"), balanceRequests + 1);
    Step();
    EXPECT_TRUE(AdLogHas("Earned: currencyName: gems, amount: 25"));
    EXPECT_EQ(AdController::CheckOfferwallReward(), 25);
    EXPECT_EQ(AdController::CheckOfferwallReward(), 0) << "handed out once";
    Step();
    EXPECT_EQ(AdController::CheckOfferwallReward(), 0) << "and never reported again";
    // Paying out does not lower the balance, so the services must remember what was already
    // reported or the same 25 would come again.
    EXPECT_EQ(wall->Balance(), 25) << "the wall's own balance is never spent";
}

TEST_F(AdGateway, CurrencyReportedAtConnectIsPaidAtTheNextVisitAlsoAfterARestart)
{
    {
        // This service is gone before Start builds its own, so the 40 can reach the new one only
        // through the saved account.
        LocalOfferWallService earlier;
        earlier.Earn(40);
    }
    Start();
    EXPECT_TRUE(AdLogHas("Earned: currencyName: gems, amount: 40")) << "the balance asked at connect";
    ASSERT_TRUE(gateway->ShowAd(AdController::offerwallPlacementID));
    // CurrencyReceived holds only the latest amount and is cleared by a show; the pending amount
    // is kept separately and still pays 40 below.
    EXPECT_EQ(AdController::CurrencyReceived(), 0) << "the show clears the latest amount";
    Step(30);

    AppState::Reset(); // the next run of the app
    EXPECT_EQ(AdController::CheckOfferwallReward(), 40);
    EXPECT_EQ(AdController::CheckOfferwallReward(), 0);
    // A second reset proves that the payment itself was saved too: had only the memory been
    // cleared, the 40 would return here.
    AppState::Reset();
    EXPECT_EQ(AdController::CheckOfferwallReward(), 0);
}

TEST_F(AdGateway, BadPendingCurrencyReadsZeroWithAWarning)
{
    AppState::SetString(AppState::Keys::offerwallPending, "lots");
    Start();
    // Opened after Start so that the warning must come from the poll, which is where the stored
    // text is turned into a number.
    engine::Log::Capture log;
    EXPECT_EQ(AdController::CheckOfferwallReward(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'offerwall_pending' of 'lots' is no number"));
}

TEST_F(AdGateway, ADamagedAccountIsSetAsideAndTheBalanceStartsAtZero)
{
    // The 500 is legible, yet the file is refused as a whole: the balance starts at 0, and earning
    // 5 gives 5 rather than 505.
    ASSERT_TRUE(engine::FileSystem::WriteAllText(dataFolder / "offerwall.txt", "earned = 500\nreported = 0"));
    engine::Log::Capture log;
    LocalOfferWallService damaged;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"offerwall.txt\" could not be read"));
    EXPECT_EQ(damaged.Balance(), 0);
    damaged.Earn(5);
    EXPECT_EQ(damaged.Balance(), 5);
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "offerwall.txt.rejected")) << "kept beside, not overwritten";
}

// The lines are taken before Start, so the overlay must work without a gateway object. Rows are 20
// apart from y = 20; the log begins at 180, leaving the rows at 140 and 160 empty after the device
// lines.
TEST_F(AdGateway, TheOverlayShowsStatesDeviceAndLogOldestFirst)
{
    engine::Device::SetOperatingSystemOverride("Linux 6.1.0");
    engine::Device::SetDeviceModelOverride("Test Board");
    engine::Device::SetSystemMemoryOverride(16000);
    engine::Device::SetGraphicsMemorySize(2048);
    AdController::Log("first");
    AdController::Log("second");
    const auto lines = AdController::DebugOverlayLines();
    std::vector<std::pair<float, std::string>> drawn;
    for (const auto& line : lines) {
        EXPECT_EQ(line.x, 20);
        EXPECT_EQ(line.width, 300);
        EXPECT_EQ(line.height, 20);
        drawn.emplace_back(line.y, line.text);
    }
    EXPECT_EQ(drawn, (std::vector<std::pair<float, std::string>> {{20, "Not inited"}, {40, "Not connected"},
                         {60, "os = Linux 6.1.0"}, {80, "devicemodel = Test Board"}, {100, "sysmemory = 16000"},
                         {120, "gfxmemory = 2048"}, {180, "first"}, {200, "second"}}));
    // After a good start the same first two rows switch to their success texts.
    Start();
    EXPECT_EQ(AdController::DebugOverlayLines()[0].text, "Init ok");
    EXPECT_EQ(AdController::DebugOverlayLines()[1].text, "Connect ok");
}

// The flag is looked at once a frame, so a step is needed after each change before labels are
// added or removed.
TEST_F(AdGateway, TheOverlayDrawsOnlyWhileShowDebug)
{
    std::vector<std::string> drawn;
    engine::DebugOverlay::SetLabelDrawer(
        [&drawn](float, float, float, float, std::string_view text) { drawn.emplace_back(text); });
    Start();
    EXPECT_FALSE(engine::DebugOverlay::HasAny());
    AdController::showDebug = true;
    Step();
    ASSERT_TRUE(engine::DebugOverlay::HasAny());
    engine::DebugOverlay::DrawAll();
    EXPECT_EQ(drawn.size(), AdController::DebugOverlayLines().size());
    EXPECT_EQ(drawn.front(), "Init ok");
    AdController::showDebug = false;
    Step();
    EXPECT_FALSE(engine::DebugOverlay::HasAny());
    // The drawer holds a reference to the local vector, so it must be removed before the test
    // returns.
    engine::DebugOverlay::SetLabelDrawer(nullptr);
}

TEST_F(AdGateway, PauseReachesTheMediationAndHidingUnregisters)
{
    Start();
    runtime->AppPause(true);
    EXPECT_NE(AdsLogText().find(R"({"event":"mediation_app_pause","params":{"paused":"true"}})"), std::string::npos);
    // Deactivating the object runs its disable step, which takes the handlers back from the
    // mediation; the log shows this as the same call with registered = false.
    gateway->Object().SetActive(false);
    EXPECT_TRUE(AdLogHas("AdController OnDisable"));
    EXPECT_NE(AdsLogText().find(R"({"event":"mediation_set_handlers","params":{"registered":"false"}})"),
        std::string::npos);
}
