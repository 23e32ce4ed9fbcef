#include "AdGatewayFixture.h"

#include "services/OfferWallPanel.h"
#include "services/PlaceholderAdvert.h"
#include "services/ServicesComponents.h"

#include "core/AdHooks.h"
#include "core/Hook.h"

#include "engine/ui/Button.h"
#include "engine/ui/UiRoot.h"

using namespace ads;

namespace {

using Reason = AdController::FailureReason;
using Result = AdController::Result;
using State = Page_VideoAd::State;

// An unset or dead handle counts as hidden, so the check does not fail on a missing object.
bool Shown(const engine::Handle<engine::SceneObject>& object) { return object && object->ActiveSelf(); }

} // namespace

// NONE has a text too, the general "Ad Failed", so the panel is never left blank for a listed
// reason.
TEST(Page_VideoAdTexts, EveryReasonHasItsFixedText)
{
    const std::pair<Reason, std::string_view> texts[] = {{Reason::NOT_SUPPORTED, "Ad Not Supported"},
        {Reason::NOT_INITIALIZED, "Ad Not Initialized"}, {Reason::NO_CONNECTION, "No Internet Connection"},
        {Reason::NOT_READY, "Ad Not Ready"}, {Reason::SKIPPED, "Ad Skipped"}, {Reason::UNKNOWN, "Unknown Ad Error"},
        {Reason::NONE, "Ad Failed"}};
    for (const auto& [reason, text] : texts)
        EXPECT_EQ(Page_VideoAd::FailureText(reason), text);
}

TEST_F(AdGateway, AFinishedVideoClosesThePageWithoutAPanel)
{
    Start();
    Page_VideoAd::ShowVideo();
    EXPECT_FALSE(Page_VideoAd::IsDone()) << "the first step runs within the call";
    EXPECT_TRUE(Page_VideoAd::IsShowingAd());
    EXPECT_TRUE(Shown(page->pivotAdClickthroughBlocker));
    EXPECT_EQ(Page_VideoAd::lastPlacement, "rewarded-video");
    const Event* clicked = LastEvent("ad_clicked");
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked->parameters,
        (AnalyticsService::Parameters {{"ad_type", "Rewarded Video"}, {"ad_placement", "rewarded-video"}}));
    int frames = 0;
    // The limit of 100 frames turns a page that never finishes into a failed expectation instead
    // of an endless loop.
    while (!Page_VideoAd::IsDone() && frames < 100) {
        Step();
        ++frames;
    }
    // The lower bound shows that the page really waited for the video. Game time is stopped
    // meanwhile, so a wait measured in game time would not end.
    EXPECT_GE(frames, 30) << "it waits for the gateway while game time stands still";
    EXPECT_EQ(Page_VideoAd::GetResult(), Result::FINISHED_OK);
    EXPECT_FALSE(Shown(page->pivotAdFailure));
    EXPECT_FALSE(Shown(page->pivotAdClickthroughBlocker));
    EXPECT_FALSE(page->Object().ActiveSelf());
    EXPECT_FALSE(Shown(page->pivotAdPlaceholder));
}

// One failing video: whether it gets ready, whether its reward is valid, the network during the
// show and the text the panel must carry.
struct PanelCase {
    const char* name;
    bool ready;
    bool valid;
    Reach network;
    const char* text;
};

class FailurePanel : public AdGateway, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(FailurePanel, WaitsForThePlayerWithTheReasonsText)
{
    const PanelCase& c = GetParam();
    LocalAdMediationService::Script script;
    // Ready after two frames falls within the five that Start runs; -1 leaves the video unready,
    // so the show is refused at once.
    script.readyAfterFrames = c.ready ? 2 : -1;
    script.rewardValid = c.valid;
    Start(script);
    engine::Device::SetReachabilityOverride(c.network);
    Page_VideoAd::ShowVideo();
    // Long enough for a refused show as well as for a video that plays to its end. The page must
    // then still be waiting, which shows that the error state does not time out.
    Step(60);
    EXPECT_EQ(Page_VideoAd::state, State::ERROR);
    EXPECT_FALSE(Page_VideoAd::IsDone()) << "until the player has read it";
    EXPECT_FALSE(Page_VideoAd::IsShowingAd());
    EXPECT_TRUE(Shown(page->pivotAdFailure));
    EXPECT_TRUE(Shown(page->pivotAdClickthroughBlocker));
    EXPECT_EQ(page->labelAdFailureReason->Text(), c.text);
    EXPECT_TRUE(TimeAndSoundBack());
    // Goes through the page's message by name, the way a button would reach it, while a later test
    // calls the handler directly.
    page->OnUiMessage("OnAcceptFailure");
    EXPECT_TRUE(Page_VideoAd::IsDone());
    EXPECT_EQ(Page_VideoAd::GetResult(), Result::FAILED);
    EXPECT_FALSE(Shown(page->pivotAdFailure));
    EXPECT_FALSE(Shown(page->pivotAdClickthroughBlocker));
}

// The first two rows fail before anything plays and differ only in the network, which takes
// precedence over readiness. The third plays through and fails on its invalid reward, giving the
// unknown error.
INSTANTIATE_TEST_SUITE_P(Table, FailurePanel,
    ::testing::Values(PanelCase {"NotReadyOnline", false, true, Reach::LocalNetwork, "Ad Not Ready"},
        PanelCase {"NotReadyOffline", false, true, Reach::None, "No Internet Connection"},
        PanelCase {"InvalidAtTheEnd", true, false, Reach::LocalNetwork, "Unknown Ad Error"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The open, click and close events do not depend on a successful show: they are all recorded while
// the failure panel is still waiting to be accepted.
TEST_F(AdGateway, TheWallsEventsGoOutEvenWhenItCannotShow)
{
    LocalOfferWallService::Script wallScript;
    wallScript.contentLoads = false;
    Start({}, wallScript);
    Page_VideoAd::ShowOfferwall();
    Step(2);
    for (const char* name : {"offerwall_open", "ad_clicked", "offerwall_closed"})
        EXPECT_NE(LastEvent(name), nullptr) << name;
    EXPECT_EQ(LastEvent("ad_clicked")->parameters,
        (AnalyticsService::Parameters {{"ad_type", "Offerwall"}, {"ad_placement", "offerwall"}}));
    EXPECT_EQ(page->labelAdFailureReason->Text(), "Ad Not Ready");
}

// A result is taken only while a show is running. The first call meets a closed page and leaves
// the result at NONE; the second meets the error state and must not turn the failure into a
// success, which would grant a reward for nothing.
TEST_F(AdGateway, AResultOutsideAShowChangesNothing)
{
    LocalAdMediationService::Script script;
    script.readyAfterFrames = -1;
    Start(script);
    page->HandleAdShowResult(Result::FINISHED_OK);
    EXPECT_EQ(Page_VideoAd::state, State::CLOSED);
    EXPECT_EQ(Page_VideoAd::GetResult(), Result::NONE);
    Page_VideoAd::ShowVideo();
    Step(60);
    ASSERT_EQ(Page_VideoAd::state, State::ERROR);
    page->HandleAdShowResult(Result::FINISHED_OK);
    EXPECT_EQ(Page_VideoAd::state, State::ERROR);
    EXPECT_EQ(Page_VideoAd::GetResult(), Result::FAILED);
}

// The face the gift screen's double-up and the menu ask runs its video through this page.
TEST_F(AdGateway, TheAdFaceShowsVideosThroughThePage)
{
    // Must come before the hook is fetched, as the registration provides the face.
    RegisterServicesComponents();
    Start();
    AdHooks* face = Hook<AdHooks>::Get();
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->IsSupported());
    EXPECT_TRUE(face->IsOfferwallConnected());
    ASSERT_TRUE(face->IsVideoReady());
    face->ShowVideo();
    EXPECT_TRUE(face->IsShowingAd());
    EXPECT_FALSE(face->IsDone());
    for (int frame = 0; frame < 100 && !face->IsDone(); ++frame)
        Step();
    EXPECT_FALSE(face->IsShowingAd());
    EXPECT_EQ(face->GetResult(), AdHooks::Result::FINISHED_OK);
    EXPECT_FALSE(face->IsVideoReady()) << "used up until the next one loads";
    // Three frames suffice for the follow-up video to load.
    Step(3);
    EXPECT_TRUE(face->IsVideoReady()) << "the page's next video is asked for";
}

// In the window the stand-in shows its advert: closed before the countdown ends it is no reward.
TEST_F(AdGateway, InTheWindowTheAdvertPaysOnlyOnceItsCountdownRanOut)
{
    RegisterServicesComponents();
    engine::SceneObject::Create("UI").AddComponent<engine::UiRoot>();
    engine::Device::SetHasWindow(true);
    Start();
    // Looks the advert up afresh each time, because every show makes a new one and it is gone
    // after closing. Null means that none is on screen.
    const auto advert = [this] {
        const auto shown = runtime->FindObjectsOfType<PlaceholderAdvert>();
        return shown.empty() ? nullptr : shown.front();
    };
    // The first round closes after 2 * 60 = 120 frames, before the countdown is over, and fails.
    // The second closes after 6 * 60 = 360 frames, past its end, and succeeds.
    for (const auto& [seconds, result] : {std::pair {2, Result::FAILED}, {6, Result::FINISHED_OK}}) {
        ASSERT_TRUE(AdController::IsVideoReady());
        Page_VideoAd::ShowVideo();
        ASSERT_NE(advert(), nullptr);
        Step(seconds * 60);
        ASSERT_TRUE(Page_VideoAd::IsShowingAd()) << "the advert waits for the player";
        advert()->btnClose->onClick.Invoke();
        Step(3);
        if (result == Result::FAILED) {
            EXPECT_EQ(page->labelAdFailureReason->Text(), "Unknown Ad Error");
            // A failed round stays on its panel, so it must be accepted before the page counts as
            // done.
            page->OnAcceptFailure();
        }
        EXPECT_TRUE(Page_VideoAd::IsDone());
        EXPECT_EQ(Page_VideoAd::GetResult(), result) << seconds;
        EXPECT_EQ(advert(), nullptr);
        // Gives the next video time to load, which the next round requires at its start.
        Step(3);
    }
}

// In the window the wall's offers book to its account; what they earned is paid at the polls after.
TEST_F(AdGateway, InTheWindowTheWallsOffersArePaidAfterTheVisit)
{
    RegisterServicesComponents();
    engine::SceneObject::Create("UI").AddComponent<engine::UiRoot>();
    engine::Device::SetHasWindow(true);
    Start();
    ASSERT_TRUE(AdController::IsOfferwallReady());
    Page_VideoAd::ShowOfferwall();
    Step();
    const auto walls = runtime->FindObjectsOfType<OfferWallPanel>();
    ASSERT_EQ(walls.size(), 1u);
    OfferWallPanel& wallPanel = *walls.front();
    ASSERT_FALSE(wallPanel.amounts.empty());
    // Copied now, because the panel may be gone by the time the payment is compared with it.
    const int first = wallPanel.amounts[0];
    // Pressing the offer books its amount to the wall's account at once or during the visit, but
    // the wall stays open until its own close button is pressed.
    wallPanel.offerButtons[0]->onClick.Invoke();
    Step(120);
    EXPECT_TRUE(Page_VideoAd::IsShowingAd()) << "the wall waits for the player";
    wallPanel.btnClose->onClick.Invoke();
    Step(3);
    EXPECT_TRUE(Page_VideoAd::IsDone());
    EXPECT_EQ(Page_VideoAd::GetResult(), Result::FINISHED_OK);
    // Only sends the balance request. The answer comes with the next frame, and the poll after it
    // pays exactly the chosen offer's amount.
    EXPECT_EQ(AdController::CheckOfferwallReward(), 0);
    Step();
    EXPECT_EQ(AdController::CheckOfferwallReward(), first);
    EXPECT_EQ(wall->Balance(), first);
}
