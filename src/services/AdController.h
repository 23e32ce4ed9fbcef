#pragma once

#include "services/AdMediationService.h"
#include "services/OfferWallService.h"

#include "core/AdHooks.h"

#include "engine/scene/Component.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The one gateway between the game and the ad services: it connects them at start-up, answers readiness,
// shows an ad for a placement with game time and sound stopped, and turns the services' notifications
// into one result for the video page. It pays nothing itself: the shop and the gift screen pay.
class AdController final : public engine::Component {
public:
    using Result = AdHooks::Result;
    enum class FailureReason { NONE, NOT_SUPPORTED, NOT_INITIALIZED, NO_CONNECTION, NOT_READY, SKIPPED, UNKNOWN };

    static constexpr std::size_t MaxLogLines = 30;
    static constexpr std::string_view defaultPlacementID = "rewarded-video";
    static constexpr std::string_view offerwallPlacementID = "offerwall";

    // One label of the debug overlay, in screen pixels.
    struct OverlayLine {
        float x, y, width, height;
        std::string text;
    };

    static inline AdController* instance = nullptr;
    static inline Result result = Result::NONE;
    static inline FailureReason failureReason = FailureReason::NONE;
    static inline std::string latestPlacementID;
    static inline bool isShowingAd = false;
    static inline bool showDebug = false;

    // True when the ad went on screen; otherwise result is FAILED with a failureReason.
    bool ShowAd(std::string_view placement);
    void OpenDebugger();

    static bool IsReady(std::string_view placement);
    static bool IsVideoReady() { return IsReady(defaultPlacementID); }
    static bool IsOfferwallReady() { return IsReady(offerwallPlacementID); }
    static bool IsSupported() { return true; }
    static bool IsInitialized();
    static bool IsOfferwallConnected();
    static void PrepareToShowVideo();
    // Offer-wall currency not paid yet, handed out once; 0 asks the service for its balance, whose
    // answer may bring currency for the next call.
    static int32_t CheckOfferwallReward();
    // The currency of the latest earned-currency or valid video notification since the last show.
    static int32_t CurrencyReceived() { return currencyReceived; }

    // Appends a line to the ad log; the oldest goes once there are more than MaxLogLines.
    static void Log(std::string_view msg);
    // Passes the personalised-adverts consent on to the ad services and logs it.
    static void SetPersonalizedAds(bool consent);
    static bool PersonalizedAds() { return personalizedAds; }
    static void SetGDPR(bool required);
    // Oldest first.
    static const std::deque<std::string>& AdLog() { return log; }
    // What the debug overlay draws while showDebug.
    static std::vector<OverlayLine> DebugOverlayLines();

    // Replaces the local stand-ins, which are made on first use otherwise.
    static void SetServices(std::unique_ptr<AdMediationService> mediation, std::unique_ptr<OfferWallService> offerwall);
    static AdMediationService& Mediation();
    static OfferWallService& Offerwall();
    // Forgets the state, the log and the services.
    static void Reset();

    void OnShown() override;
    void OnHidden() override;
    void OnBegin() override;
    void Tick() override;
    void OnAppPause(bool paused) override;
    void OnRemoved() override;

private:
    void OnMediationConfigLoaded();
    void OnMediationConfigFailToLoad(std::string_view error);
    void OnRewardVideoValidated(bool valid, int32_t amount);
    void OnAdDidDisplay(std::string_view adType);
    void OnAdClosed();
    void OnAdAvailable(std::string_view adType);
    void OnAdNotAvailable(std::string_view adType);
    void HandleConnectSuccess();
    void HandleConnectFailure(std::string_view error);
    void HandlePlacementRequestSuccess(std::string_view placement);
    void HandlePlacementRequestFailure(std::string_view placement, std::string_view error);
    void HandleOnRewardRequest(std::string_view itemId, int32_t quantity);
    void HandlePlacementContentReady(std::string_view placement);
    void HandlePlacementContentShow(std::string_view placement);
    void HandlePlacementContentDismiss(std::string_view placement);
    void HandleEarnedCurrency(std::string_view currencyName, int32_t amount);
    void HandleGetCurrencyBalanceResponse(std::string_view currencyName, int32_t balance);
    void HandleGetCurrencyBalanceResponseFailure(std::string_view error);

    void RegisterHandlers();
    void UnregisterHandlers();
    void FinishAd();
    void FinishOfferwall();
    void UpdateOverlay();
    static void EndShow(Result outcome);

    bool didReceiveRewardCallback = false;
    bool didUserQualifyForReward = false;
    bool didReceiveAdClosedCallback = false;
    uint64_t overlay = 0;

    static inline std::deque<std::string> log;
    // Personalised adverts count as allowed until the player says otherwise.
    static inline bool personalizedAds = true;
    static inline bool hasOfferwallPlacement = false;
    static inline int32_t currencyReceived = 0;
    static inline std::unique_ptr<AdMediationService> mediation;
    static inline std::unique_ptr<OfferWallService> offerwall;
};

} // namespace game
