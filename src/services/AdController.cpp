/*
 * Shows rewarded videos and the offerwall through two replaceable services and reports how the
 * show ended. OnShown registers the handlers and OnBegin connects the offerwall; the mediation is
 * initialised from the success handler of that connection. Tick lets both services deliver their
 * events into the handlers. ShowAd mutes the sound and stops game time, and the closing events
 * lead through FinishAd or FinishOfferwall to EndShow, which undoes both. Currency from the wall
 * takes a separate path: it waits in the preferences until CheckOfferwallReward hands it out.
 */
#include "services/AdController.h"

#include "services/LocalAdMediationService.h"
#include "services/LocalOfferWallService.h"
#include "services/Page_VideoAd.h"

#include "globe/SoundManager.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/GameSettings.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Device.h"
#include "engine/ui/DebugOverlay.h"

#include <charconv>

namespace game {

namespace {

constexpr std::string_view ContentRating = "MA";
constexpr float OverlayX = 20;
constexpr float OverlayWidth = 300;
constexpr float OverlayHeight = 20;
constexpr float OverlayLogTop = 180;

bool NetworkReachable() { return engine::Device::InternetReachability() != engine::Device::Reachability::None; }

// The game's secret is content, so it is never written into the program; the stand-ins need none.
std::string SdkKey()
{
    const GameSettings* settings = GameSettings::Instance();
    return settings ? settings->offerwallSdkKey : std::string();
}

// Currency reported by the wall and not paid yet. Kept in the preferences, because the wall reports an
// amount only once and its report may come before any save is loaded.
int32_t PendingCurrency()
{
    const std::string text = AppState::GetString(AppState::Keys::offerwallPending);
    // A preference that was never set is the normal case and gives 0 without a warning.
    if (text.empty())
        return 0;
    int32_t amount = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    // The end check rejects trailing characters: "12x" would parse as 12 but is read as 0. A
    // number too large for 32 bits also ends here.
    if (error != std::errc() || end != text.data() + text.size()) {
        engine::Log::Warning("The preference '" + std::string(AppState::Keys::offerwallPending) + "' of '" + text
            + "' is no number; read as 0");
        return 0;
    }
    return amount;
}

void SetPendingCurrency(int32_t amount) { AppState::SetInt(AppState::Keys::offerwallPending, amount); }

} // namespace

// True means the show has begun, and its outcome follows later through EndShow. False means
// nothing was shown; result and failureReason are then already set.
bool AdController::ShowAd(std::string_view placement)
{
    Log("ShowAd " + std::string(placement));
    latestPlacementID = placement;
    if (IsInitialized() && IsReady(placement)) {
        Log("Showing ad...");
        engine::Log::Message("Show ad");
        Analytics::AddEvent("ad_requested", Analytics::SendEvent::ALWAYS, "ad_placement", std::string(placement));
        isShowingAd = true;
        // Cleared before the service is asked to show. With flags left from the previous ad, the
        // first new event would find the other one already set and end this ad too early, with the
        // old verdict.
        didReceiveRewardCallback = false;
        didUserQualifyForReward = false;
        didReceiveAdClosedCallback = false;
        currencyReceived = 0;
        SoundManager::Mute(true);
        if (placement == offerwallPlacementID)
            Offerwall().ShowContent(placement);
        else
            Mediation().ShowRewardedVideo(placement);
        // Time stands still until EndShow sets the scale back to 1, so Tick has to keep running at
        // scale 0 for the closing events to arrive.
        engine::Time::timeScale = 0;
        return true;
    }
    // The order matters: a missing network can also be why the service is not initialised or has
    // no ad, so it is named first as the cause.
    if (!NetworkReachable()) {
        failureReason = FailureReason::NO_CONNECTION;
        Log("No connection");
    } else if (!IsInitialized()) {
        failureReason = FailureReason::NOT_INITIALIZED;
        Log("Not initialized");
    } else {
        failureReason = FailureReason::NOT_READY;
        Log("Not ready");
        // Starts a load so that a later try can succeed. This is done just for the default video
        // placement.
        if (placement == defaultPlacementID)
            Mediation().LoadRewardedVideo(placement);
    }
    result = Result::FAILED;
    return false;
}

void AdController::OpenDebugger() { Mediation().ShowDebugger(); }

bool AdController::IsReady(std::string_view placement)
{
    // The offerwall placement exists only after HandleConnectSuccess has created it, so before
    // that the answer is false without asking the service.
    if (placement == offerwallPlacementID)
        return hasOfferwallPlacement && Offerwall().IsContentReady(placement);
    return Mediation().IsRewardedVideoReady(placement);
}

bool AdController::IsInitialized() { return Mediation().IsInitialized(); }

bool AdController::IsOfferwallConnected() { return Offerwall().IsConnected(); }

void AdController::PrepareToShowVideo() { Mediation().LoadRewardedVideo(defaultPlacementID); }

int32_t AdController::CheckOfferwallReward()
{
    // Takes the waiting amount and clears it before returning, so it is handed out once and the
    // caller must credit what it gets. Reports of 30 and 20 give one call returning 50; the next
    // returns 0 and asks the wall for its balance, whose answer comes later through the handlers.
    const int32_t pending = PendingCurrency();
    if (pending > 0) {
        SetPendingCurrency(0);
        Log("Offerwall reward handed out: " + std::to_string(pending));
        return pending;
    }
    Offerwall().RequestCurrencyBalance();
    return 0;
}

void AdController::Log(std::string_view msg)
{
    log.emplace_back(msg);
    // A call adds one line, so dropping one is enough to keep the limit.
    if (log.size() > MaxLogLines)
        log.pop_front();
}

void AdController::SetPersonalizedAds(bool consent)
{
    // Passed on to the mediation and kept in memory; the saved choice is not changed here, and
    // HandleConnectSuccess reads that one.
    personalizedAds = consent;
    Mediation().SetUserConsent(consent);
    engine::Log::Message(consent ? "Personalized ads allowed" : "Personalized ads disallowed");
}

void AdController::SetGDPR(bool required) { Mediation().SetSubjectToGdpr(required); }

std::vector<AdController::OverlayLine> AdController::DebugOverlayLines()
{
    std::vector<OverlayLine> lines;
    const auto add = [&lines](float y, std::string text) {
        lines.push_back({OverlayX, y, OverlayWidth, OverlayHeight, std::move(text)});
    };
    add(20, IsInitialized() ? "Init ok" : "Not inited");
    add(40, IsOfferwallConnected() ? "Connect ok" : "Not connected");
    add(60, "os = " + engine::Device::OperatingSystem());
    add(80, "devicemodel = " + engine::Device::DeviceModel());
    add(100, "sysmemory = " + std::to_string(engine::Device::SystemMemorySize()));
    add(120, "gfxmemory = " + std::to_string(engine::Device::GraphicsMemorySize()));
    // The log begins below the six fixed lines and goes down by 20 a line: the first at 180, the
    // third at 220.
    float y = OverlayLogTop;
    for (const std::string& line : log) {
        add(y, line);
        y += OverlayHeight;
    }
    return lines;
}

// The new services start without this controller's handlers, so they belong in place before
// OnShown registers them and OnBegin connects. A null service is replaced by a local one at its
// next use.
void AdController::SetServices(std::unique_ptr<AdMediationService> newMediation, std::unique_ptr<OfferWallService> newOfferwall)
{
    mediation = std::move(newMediation);
    offerwall = std::move(newOfferwall);
}

AdMediationService& AdController::Mediation()
{
    // Created at first use, so the calls above work even when SetServices was not called;
    // Offerwall does the same.
    if (!mediation)
        mediation = std::make_unique<LocalAdMediationService>();
    return *mediation;
}

OfferWallService& AdController::Offerwall()
{
    if (!offerwall)
        offerwall = std::make_unique<LocalOfferWallService>();
    return *offerwall;
}

void AdController::Reset()
{
    instance = nullptr;
    result = Result::NONE;
    failureReason = FailureReason::NONE;
    latestPlacementID.clear();
    isShowingAd = false;
    showDebug = false;
    log.clear();
    personalizedAds = true;
    hasOfferwallPlacement = false;
    currencyReceived = 0;
    // The registered handlers go with the services. The next access builds a fresh local service,
    // which has none until RegisterHandlers runs again.
    mediation.reset();
    offerwall.reset();
}

void AdController::OnShown()
{
    Log("AdController OnEnable");
    Log("Registering ad handlers");
    // Has to happen before OnBegin connects the offerwall: the connection's success event starts
    // the mediation, and without a handler it would be lost.
    RegisterHandlers();
    Log("Ad handlers registered");
}

void AdController::OnHidden()
{
    Log("AdController OnDisable");
    UnregisterHandlers();
    Log("Ad handlers unregistered");
}

void AdController::OnBegin()
{
    instance = this;
    Log("AdController Start");
    Offerwall().Connect(SdkKey());
    Log("Connect called");
    Offerwall().SetDebugLogging(false);
    Log("AdController Start end");
}

void AdController::Tick()
{
    // Events of both services are handed over here, on the game's own tick, and so the closing of
    // an ad is handled here too.
    Mediation().Deliver();
    Offerwall().Deliver();
    UpdateOverlay();
}

void AdController::OnRemoved()
{
    // Another controller may have taken over instance in the meantime, and its entry must stay.
    if (instance == this)
        instance = nullptr;
}

// Added only while wanted, so the window opens no overlay frame for it otherwise.
void AdController::UpdateOverlay()
{
    // The overlay's id doubles as the state, with 0 for none, so it is added once and removed once
    // however long showDebug keeps its value.
    if (showDebug && !overlay) {
        overlay = engine::DebugOverlay::Add(*this, [] {
            for (const OverlayLine& line : DebugOverlayLines())
                engine::DebugOverlay::Label(line.x, line.y, line.width, line.height, line.text);
        });
    } else if (!showDebug && overlay) {
        engine::DebugOverlay::Remove(overlay);
        overlay = 0;
    }
}

void AdController::OnAppPause(bool paused) { Mediation().OnAppPause(paused); }

void AdController::RegisterHandlers()
{
    // The callbacks capture this controller, so they must not outlast it; OnHidden replaces them
    // with empty sets.
    Mediation().SetHandlers({
        .configLoaded = [this] { OnMediationConfigLoaded(); },
        .configFailed = [this](std::string_view error) { OnMediationConfigFailToLoad(error); },
        .rewardValidated = [this](bool valid, int32_t amount) { OnRewardVideoValidated(valid, amount); },
        .adDisplayed = [this](std::string_view type) { OnAdDidDisplay(type); },
        .adClosed = [this] { OnAdClosed(); },
        .adAvailable = [this](std::string_view type) { OnAdAvailable(type); },
        .adNotAvailable = [this](std::string_view type) { OnAdNotAvailable(type); },
    });
    Offerwall().SetHandlers({
        .connectSucceeded = [this] { HandleConnectSuccess(); },
        .connectFailed = [this](std::string_view error) { HandleConnectFailure(error); },
        .requestSucceeded = [this](std::string_view placement) { HandlePlacementRequestSuccess(placement); },
        .requestFailed = [this](std::string_view placement, std::string_view error) {
            HandlePlacementRequestFailure(placement, error);
        },
        .rewardRequest = [this](std::string_view item, int32_t quantity) { HandleOnRewardRequest(item, quantity); },
        .contentReady = [this](std::string_view placement) { HandlePlacementContentReady(placement); },
        .contentShown = [this](std::string_view placement) { HandlePlacementContentShow(placement); },
        .contentDismissed = [this](std::string_view placement) { HandlePlacementContentDismiss(placement); },
        .earnedCurrency = [this](std::string_view name, int32_t amount) { HandleEarnedCurrency(name, amount); },
        .balance = [this](std::string_view name, int32_t balance) { HandleGetCurrencyBalanceResponse(name, balance); },
        .balanceFailed = [this](std::string_view error) { HandleGetCurrencyBalanceResponseFailure(error); },
    });
}

void AdController::UnregisterHandlers()
{
    Mediation().SetHandlers({});
    Offerwall().SetHandlers({});
}

void AdController::OnMediationConfigLoaded()
{
    Log("Ad mediation configuration loaded");
    // Loads the first video as soon as the configuration is there, so that one can be ready before
    // a player asks for it.
    Mediation().LoadRewardedVideo(defaultPlacementID);
}

void AdController::OnMediationConfigFailToLoad(std::string_view error)
{
    Log("Ad mediation configuration failed to load: " + std::string(error));
}

void AdController::OnRewardVideoValidated(bool valid, int32_t amount)
{
    Log("Reward video validated");
    // The reward and the closing may come in either order. Each handler sets its own flag, and
    // whichever comes second calls FinishAd; a reward that arrives while the ad is still open just
    // waits for OnAdClosed.
    didReceiveRewardCallback = true;
    didUserQualifyForReward = valid;
    // A rejected reward counts as 0 even when the event carries an amount.
    currencyReceived = valid ? amount : 0;
    if (currencyReceived > 0)
        Log("Currency received = " + std::to_string(currencyReceived));
    if (didReceiveAdClosedCallback)
        FinishAd();
}

void AdController::OnAdDidDisplay(std::string_view adType)
{
    engine::Log::Message("Ad did display.");
    // The event carries no placement, so the one remembered by ShowAd is reported.
    if (adType == "REWARD_AD")
        Analytics::AddEvent("ad_on_screen", Analytics::SendEvent::ALWAYS, "ad_type", std::string("Rewarded Video"),
            "ad_placement", latestPlacementID);
}

void AdController::OnAdClosed()
{
    Log("Ad closed");
    didReceiveAdClosedCallback = true;
    if (didReceiveRewardCallback)
        FinishAd();
}

void AdController::OnAdAvailable(std::string_view adType) { Log("Ad available" + std::string(adType)); }

void AdController::OnAdNotAvailable(std::string_view adType) { Log("Ad NOT available" + std::string(adType)); }

void AdController::HandleConnectSuccess()
{
    Log("Offer-wall service connected");
    using Consent = AdMediationService::Consent;
    // All three consents start as unknown; the calls that follow set the actual privacy, rating
    // and age values.
    Mediation().Initialize(Consent::Unknown, Consent::Unknown, Consent::Unknown);
    Log("Init called");
    SetGDPR(true);
    Mediation().SetContentRating(ContentRating);
    Mediation().SetAgeRestrictedUser(true);
    // The preference records an opt-out, hence the negation.
    SetPersonalizedAds(!AppState::GetBool(AppState::Keys::personalizedAdsOff));
    // The placement is created before its content is requested, and the flag then lets IsReady ask
    // the wall about it.
    Offerwall().CreatePlacement(offerwallPlacementID);
    hasOfferwallPlacement = true;
    Offerwall().RequestContent(offerwallPlacementID);
    Offerwall().RequestCurrencyBalance();
}

void AdController::HandleConnectFailure(std::string_view error)
{
    // The placement stays uncreated and the mediation is not initialised from here, so ShowAd goes
    // on failing with the matching reason.
    Log("Offer-wall service failed to connect: " + std::string(error));
}

void AdController::HandlePlacementRequestSuccess(std::string_view) { Log("Offerwall Request Succeeded"); }

void AdController::HandlePlacementRequestFailure(std::string_view, std::string_view error)
{
    Log("Offerwall Request Error: " + std::string(error));
}

void AdController::HandleOnRewardRequest(std::string_view itemId, int32_t quantity)
{
    Log("HandleOnRewardRequest");
    Log("itemId=" + std::string(itemId) + ", quantity=" + std::to_string(quantity));
}

void AdController::HandlePlacementContentReady(std::string_view) { Log("Offerwall Content ready"); }

void AdController::HandlePlacementContentShow(std::string_view) { Log("HandlePlacementContentShow"); }

void AdController::HandlePlacementContentDismiss(std::string_view)
{
    Log("Offerwall closed");
    // The wall sends no reward verdict of its own, so closing it counts as both events. The show
    // ends as a success even if nothing was earned; payment comes separately through
    // HandleEarnedCurrency.
    didReceiveRewardCallback = true;
    didReceiveAdClosedCallback = true;
    FinishOfferwall();
}

void AdController::HandleEarnedCurrency(std::string_view currencyName, int32_t amount)
{
    Log("Earned: currencyName: " + std::string(currencyName) + ", amount: " + std::to_string(amount));
    currencyReceived = amount;
    if (amount <= 0) {
        Log("Nothing to pay for an amount of " + std::to_string(amount));
        return;
    }
    // Added to what is already waiting, so two reports between checks are both paid: 30 waiting
    // and 20 new make 50. Amounts of zero or less have returned above and leave the stored sum
    // alone.
    SetPendingCurrency(PendingCurrency() + amount);
}

void AdController::HandleGetCurrencyBalanceResponse(std::string_view currencyName, int32_t balance)
{
    // The balance is logged and not paid; what gets paid is the amount reported as earned.
    Log("CurrencyBalance: currencyName: " + std::string(currencyName) + ", balance: " + std::to_string(balance));
}

void AdController::HandleGetCurrencyBalanceResponseFailure(std::string_view error)
{
    Log("CurrencyBalance Failure: " + std::string(error));
}

void AdController::FinishAd()
{
    // An ad ends only when both events are in; until then the verdict or the closing is still
    // missing.
    if (!didReceiveRewardCallback || !didReceiveAdClosedCallback)
        return;
    if (didUserQualifyForReward) {
        failureReason = FailureReason::NONE;
        engine::Log::Message("The ad was successfully shown");
        EndShow(Result::FINISHED_OK);
    } else {
        // The service gives no reason for an unearned reward, so the network state decides:
        // offline means no connection, otherwise the reason stays unknown.
        failureReason = NetworkReachable() ? FailureReason::UNKNOWN : FailureReason::NO_CONNECTION;
        engine::Log::Message("The ad failed to be shown");
        EndShow(Result::FAILED);
    }
}

void AdController::FinishOfferwall()
{
    failureReason = FailureReason::NONE;
    Log("The offerwall was successfully shown");
    // Requests the next content right away, so that the wall can become ready for another visit.
    Offerwall().RequestContent(offerwallPlacementID);
    EndShow(Result::FINISHED_OK);
}

void AdController::EndShow(Result outcome)
{
    // Back to 1 whatever it was before the ad: nothing else stops game time while an ad can start.
    engine::Time::timeScale = 1;
    SoundManager::Mute(false);
    isShowingAd = false;
    result = outcome;
    // Told last, so a page that reads the result, starts sound or asks for another ad finds the
    // show already over. Without a page the outcome can still be read from result.
    if (Page_VideoAd::instance)
        Page_VideoAd::instance->HandleAdShowResult(outcome);
}

} // namespace game
